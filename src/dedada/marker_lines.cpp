#include "dedada/marker_lines.h"

#include <algorithm>

namespace zyne::dedada {

std::vector<std::string_view> marker_lines(std::string_view output, std::string_view marker) {
  std::vector<std::string_view> lines;
  while (!output.empty()) {
    const std::size_t end = std::min(output.find('\n'), output.size());
    std::string_view line = output.substr(0, end);
    output.remove_prefix(std::min(end + 1, output.size()));
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (!line.starts_with(marker) || line.substr(marker.size(), 1) != " ") {
      continue;
    }
    lines.push_back(line.substr(marker.size() + 1));
  }
  return lines;
}

}  // namespace zyne::dedada
