#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using win32::UniqueKey;

HKEY root_of(RegistryHive hive) {
  return hive == RegistryHive::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

UniqueKey open_key(RegistryHive hive, std::string_view key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root_of(hive), win32::to_wide(key).c_str(), 0, KEY_READ, &opened) !=
      ERROR_SUCCESS) {
    return UniqueKey();
  }
  return UniqueKey(opened);
}

}  // namespace

std::optional<std::string> registry_string(RegistryHive hive, std::string_view key,
                                           std::string_view name) {
  const UniqueKey opened = open_key(hive, key);
  if (!opened) {
    return std::nullopt;
  }
  const std::wstring value_name = win32::to_wide(name);
  // The value may grow between the call that measures it and the one that reads it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
      return std::nullopt;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status = ::RegQueryValueExW(opened.get(), value_name.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(text.data()), &read);
    if (status == ERROR_MORE_DATA) {
      continue;
    }
    if (status != ERROR_SUCCESS || type != REG_SZ) {
      return std::nullopt;
    }
    // The stored data need not end in NUL, or may end in several; an odd last byte is dropped.
    text.resize(read / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') {
      text.pop_back();
    }
    return win32::to_utf8(text);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> registry_dword(RegistryHive hive, std::string_view key,
                                            std::string_view name) {
  const UniqueKey opened = open_key(hive, key);
  if (!opened) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (::RegQueryValueExW(opened.get(), win32::to_wide(name).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return std::nullopt;
  }
  return value;
}

}  // namespace zyne::platform
