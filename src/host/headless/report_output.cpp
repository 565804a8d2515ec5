#include "host/headless/report_output.h"

#include <filesystem>
#include <utility>

#include "platform/platform.h"
#include "platform/utf8_path.h"

namespace zyne::host::headless {
namespace {

// The report file, replaced whole; never through a link (see deliver_report).
bool write_report_file(const std::string& name, const std::string& json, std::ostream& err) {
  const std::filesystem::path file = platform::path_from_utf8(name);
  // replace_file renames over a link at the name rather than through it, and refuses a linked
  // folder; a link at the name is refused here too, so the administrator hears of it.
  if (platform::is_link(file)) {
    err << "zyne-headless: the report file " << name
        << " is a symbolic link or junction; the report is not written through it\n";
    return false;
  }
  const platform::FileResult<void> written = platform::replace_file(file, json + "\n");
  if (!written) {
    err << "zyne-headless: the report file " << name << " cannot be written: " << written.error()
        << "\n";
    return false;
  }
  return true;
}

}  // namespace

Result<ReportOutput> take_report_options(std::vector<std::string>& args) {
  ReportOutput output;
  std::vector<std::string> rest;
  for (std::size_t index = 0; index < args.size(); ++index) {
    if (args[index] == "--summary") {
      if (output.summary) {
        return Error{"--summary is given twice"};
      }
      output.summary = true;
    } else if (args[index] == "--report") {
      if (output.report_file) {
        return Error{"--report is given twice"};
      }
      if (index + 1 == args.size() || args[index + 1].starts_with("--")) {
        return Error{"--report needs a file"};
      }
      output.report_file = args[++index];
    } else {
      rest.push_back(args[index]);
    }
  }
  args = std::move(rest);
  return output;
}

bool deliver_report(const ReportOutput& output, const std::string& json, const std::string& summary,
                    std::ostream& out, std::ostream& err) {
  if (output.report_file && !write_report_file(*output.report_file, json, err)) {
    return false;
  }
  out << (output.summary ? summary : json) << "\n";
  return true;
}

}  // namespace zyne::host::headless
