#include "error_text.h"

namespace winsim::pwsh {

namespace {

std::string_view line_of(std::string_view source, std::size_t offset) {
  offset = std::min(offset, source.size());
  std::size_t start = source.rfind('\n', offset == 0 ? 0 : offset - 1);
  start = (start == std::string_view::npos || (offset == 0 && source[0] != '\n')) ? 0 : start + 1;
  if (offset > 0 && source[offset - 1] == '\n') {
    start = offset;
  }
  std::size_t end = source.find('\n', start);
  if (end == std::string_view::npos) {
    end = source.size();
  }
  std::string_view line = source.substr(start, end - start);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

std::string location(std::string_view source, const Position& at, std::size_t end,
                     const std::string& script_path = {}) {
  const std::string_view line = line_of(source, at.offset);
  const std::size_t column = static_cast<std::size_t>(at.column) - 1;
  std::size_t width = 1;
  if (end > at.offset) {
    width = std::min(end - at.offset, line.size() > column ? line.size() - column : 1);
  }
  // An error inside a script file names the file (PowerShell 7 as 5.1: "At /tmp/err.ps1:3 char:1").
  const std::string where = script_path.empty() ? "line" : script_path;
  std::string text = "At " + where + ":" + std::to_string(at.line) +
                     " char:" + std::to_string(at.column) + "\r\n+ " + std::string(line) +
                     "\r\n+ " + std::string(column, ' ') +
                     std::string(std::max<std::size_t>(width, 1), '~') + "\r\n";
  return text;
}

}  // namespace

std::string format_error(std::string_view source, const ErrorRecord& record) {
  std::string text;
  if (!record.command.empty()) {
    text += record.command + " : ";
  }
  text += record.message + "\r\n";
  if (record.positioned) {
    text += location(source, record.position, record.end, record.script_path);
  }
  // No target object shows as "(:)".
  text += "    + CategoryInfo          : " + record.category + ": (" + record.target + ":" +
          (record.target.empty() ? "" : "String") + ") [" + record.activity + "], " +
          record.reason + "\r\n";
  text += "    + FullyQualifiedErrorId : " + record.id + "\r\n";
  text += " \r\n";
  return text;
}

std::string format_parse_error(std::string_view source, const Position& at,
                               const std::string& message, const std::string& id) {
  std::string text = location(source, at, 0);
  text += message + "\r\n";
  text +=
      "    + CategoryInfo          : ParserError: (:) [], ParentContainsErrorRecordException\r\n";
  text += "    + FullyQualifiedErrorId : " + id + "\r\n";
  text += " \r\n";
  return text;
}

}  // namespace winsim::pwsh
