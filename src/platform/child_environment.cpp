#include "platform/child_environment.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace zyne::platform {
namespace {

std::string_view name_of(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

// Windows compares variable names without regard to ASCII case.
bool less_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return ascii_lower(x) < ascii_lower(y);
  });
}

// With `ignore_case`, the prefixes are given in lower case.
bool starts_with_any(std::string_view name, std::initializer_list<std::string_view> prefixes,
                     bool ignore_case) {
  for (std::string_view prefix : prefixes) {
    if (name.size() < prefix.size()) {
      continue;
    }
    const std::string_view start = name.substr(0, prefix.size());
    if (ignore_case ? equals_ignoring_ascii_case(start, prefix) : start == prefix) {
      return true;
    }
  }
  return false;
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string entry(std::string_view name, std::string_view value) {
  return std::string(name) + "=" + std::string(value);
}

}  // namespace

EnvironmentBlock windows_powershell_environment(const WindowsFolders& folders,
                                                const EnvironmentBlock& inherited) {
  const std::string& system = folders.system;
  // PATH: the folders Windows itself puts on the machine's PATH, System32 first. Not the
  // machine's PATH as the registry holds it: installers append folders there that standard users
  // can write to (a C:\Python3 or C:\tools), which a script's bare `powercfg` would search.
  EnvironmentBlock block = {
      entry("ComSpec", system + "\\cmd.exe"),
      entry("NUMBER_OF_PROCESSORS", folders.processors),
      entry("OS", "Windows_NT"),
      entry("PATH", system + ";" + folders.windows + ";" + system + "\\Wbem;" + system +
                        "\\WindowsPowerShell\\v1.0\\"),
      entry("PATHEXT", ".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC"),
      entry("PROCESSOR_ARCHITECTURE", folders.processor_architecture),
      entry("ProgramData", folders.program_data),
      entry("ProgramFiles", folders.program_files),
      // The AllUsers and the $PSHOME modules only. Windows PowerShell 5.1 uses a PSModulePath
      // that holds $PSHOME's modules as it stands (adding only the AllUsers path), and adds the
      // user's Documents modules only when the variable is missing (about_PSModulePath).
      entry("PSModulePath", folders.program_files + "\\WindowsPowerShell\\Modules;" + system +
                                "\\WindowsPowerShell\\v1.0\\Modules"),
      entry("SystemDrive", folders.windows.substr(0, 2)),
      entry("SystemRoot", folders.windows),
      entry("windir", folders.windows),
  };
  // What the scripts read of the user's profile: clean_temp empties $env:TEMP, clean_thumbnails
  // deletes under $env:LOCALAPPDATA. Without a known profile, TEMP is the machine's own.
  std::string temp = folders.windows + "\\Temp";
  if (!folders.profile.empty()) {
    const std::string local = folders.profile + "\\AppData\\Local";
    temp = local + "\\Temp";
    block.push_back(entry("LOCALAPPDATA", local));
    block.push_back(entry("USERPROFILE", folders.profile));
  }
  block.push_back(entry("TEMP", temp));
  block.push_back(entry("TMP", temp));
  for (const std::string& variable : inherited) {
    if (starts_with_any(name_of(variable), {"zyne_", "winsim_"}, true)) {
      block.push_back(variable);
    }
  }
  std::sort(block.begin(), block.end(), [](const std::string& a, const std::string& b) {
    return less_ignoring_ascii_case(name_of(a), name_of(b));
  });
  return block;
}

EnvironmentBlock posix_powershell_environment(const EnvironmentBlock& inherited) {
  EnvironmentBlock block;
  for (const std::string& variable : inherited) {
    const std::string_view name = name_of(variable);
    if (is_one_of(name, {"PATH", "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) ||
        starts_with_any(name, {"WINSIM_", "ZYNE_"}, false)) {
      block.push_back(variable);
    }
  }
  return block;
}

}  // namespace zyne::platform
