#include "host/headless/command_line.h"

#include <filesystem>
#include <optional>

#include "fleet/fleet_report.h"
#include "fleet/profile.h"
#include "host/headless/report_output.h"
#include "platform/utf8_path.h"

#ifndef ZYNE_VERSION
#error "ZYNE_VERSION must be defined by the build"
#endif

namespace zyne::host::headless {
namespace {

constexpr std::string_view kUsage =
    "Usage: zyne-headless check PROFILE\n"
    "       zyne-headless apply PROFILE [--dry-run]\n"
    "       (check and apply also take --summary and --report FILE)\n"
    "       zyne-headless --help | --version\n"
    "       zyne-headless            (no arguments: JSON requests, one a line, on standard "
    "input)\n";

constexpr std::string_view kHelpText =
    "\n"
    "Checks this PC against a profile (a *.zyne.json file naming the tweaks to apply and to\n"
    "revert) and puts it right, for configuration tools such as Intune, Group Policy,\n"
    "Configuration Manager and Ansible.\n"
    "\n"
    "  check PROFILE            detect every tweak of the profile; change nothing\n"
    "  apply PROFILE            apply or revert only what check finds not as wanted, after a\n"
    "                           restore point when the profile asks for one\n"
    "  apply PROFILE --dry-run  say what apply would do; change nothing\n"
    "  --summary                one line on standard output in place of the JSON report: the\n"
    "                           counts and the ids not as wanted, under 2,048 characters\n"
    "  --report FILE            also write the JSON report to FILE (never through a link)\n"
    "  --help                   show this text\n"
    "  --version                show the version\n"
    "\n"
    "The JSON report goes to standard output, text for people to standard error.\n"
    "Exit codes: 0 the PC is as the profile wants (check, apply afterwards, dry run),\n"
    "            1 it is not (check, dry run) or something failed (apply),\n"
    "            2 an error: bad command line or profile, PowerShell missing, no administrator\n"
    "              rights for a machine-wide change, restore point refused.\n"
    "Run as SYSTEM, per-user tweaks are skipped: run those in the user's context.\n";

enum class Mode { kCheck, kApply, kDryRun, kHelp, kVersion };

struct Invocation {
  Mode mode = Mode::kHelp;
  std::string profile;
};

// A word that begins with "--" is an option, never a profile path, so a forgotten profile is a
// usage error and not a file named like the option (a file of that name is still `./--dry-run`).
bool is_profile_word(const std::string& word) {
  return !word.empty() && !word.starts_with("--");
}

std::optional<Invocation> parse(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    return Invocation{Mode::kHelp, {}};
  }
  if (args.size() == 1 && args[0] == "--version") {
    return Invocation{Mode::kVersion, {}};
  }
  if (args.size() == 2 && args[0] == "check" && is_profile_word(args[1])) {
    return Invocation{Mode::kCheck, args[1]};
  }
  if (args.size() == 2 && args[0] == "apply" && is_profile_word(args[1])) {
    return Invocation{Mode::kApply, args[1]};
  }
  if (args.size() == 3 && args[0] == "apply") {
    const bool option_last = args[2] == "--dry-run";
    const std::string& profile = option_last ? args[1] : args[2];
    if ((option_last || args[1] == "--dry-run") && is_profile_word(profile)) {
      return Invocation{Mode::kDryRun, profile};
    }
  }
  return std::nullopt;
}

int run_check(const fleet::Profile& profile, const ReportOutput& output, std::ostream& out,
              std::ostream& err, const fleet::FleetSystem& system) {
  Result<fleet::CheckReport> report = fleet::check_profile(profile, system);
  if (!report) {
    err << "zyne-headless: " << report.error() << "\n";
    return kExitError;
  }
  if (!deliver_report(output, fleet::check_report_json(report.value()),
                      fleet::check_report_summary(report.value()), out, err)) {
    return kExitError;
  }
  err << fleet::check_report_text(report.value());
  return report.value().compliant ? kExitAsWanted : kExitNotAsWanted;
}

int run_apply(const fleet::Profile& profile, bool dry_run, const ReportOutput& output,
              std::ostream& out, std::ostream& err, const fleet::FleetSystem& system) {
  Result<fleet::ApplyReport> report = fleet::apply_profile(profile, system, dry_run);
  if (!report) {
    err << "zyne-headless: " << report.error() << "\n";
    return kExitError;
  }
  if (!deliver_report(output, fleet::apply_report_json(report.value()),
                      fleet::apply_report_summary(report.value()), out, err)) {
    return kExitError;
  }
  err << fleet::apply_report_text(report.value());
  return report.value().compliant ? kExitAsWanted : kExitNotAsWanted;
}

}  // namespace

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const fleet::FleetSystem& system) {
  std::vector<std::string> words = args;
  const Result<ReportOutput> output = take_report_options(words);
  const std::optional<Invocation> invocation = parse(words);
  const bool reports =
      invocation && (invocation->mode == Mode::kCheck || invocation->mode == Mode::kApply ||
                     invocation->mode == Mode::kDryRun);
  if (!output || (!reports && words.size() != args.size())) {
    err << "zyne-headless: " << (output ? "unknown command line" : output.error()) << "\n"
        << kUsage;
    return kExitError;
  }
  if (!invocation) {
    err << "zyne-headless: unknown command line\n" << kUsage;
    return kExitError;
  }
  switch (invocation->mode) {
    case Mode::kHelp:
      out << kUsage << kHelpText;
      return kExitAsWanted;
    case Mode::kVersion:
      out << "zyne-headless " << ZYNE_VERSION << "\n";
      return kExitAsWanted;
    default:
      break;
  }
  Result<fleet::Profile> profile =
      fleet::read_profile_file(platform::path_from_utf8(invocation->profile));
  if (!profile) {
    err << "zyne-headless: " << profile.error() << "\n";
    return kExitError;
  }
  if (invocation->mode == Mode::kCheck) {
    return run_check(profile.value(), output.value(), out, err, system);
  }
  return run_apply(profile.value(), invocation->mode == Mode::kDryRun, output.value(), out, err,
                   system);
}

}  // namespace zyne::host::headless
