#include "interface_index.h"

#include <charconv>
#include <string>

namespace winsim::pwsh {

namespace {

// The inner reason of the UInt32 conversion, in .NET Framework's wording (Windows PowerShell 5.1):
// a number outside UInt32 overflows, anything else is not a number. PowerShell 7 words the
// second one "The input string '…' was not in a correct format." (.NET 8); the outer text is the
// same in both.
std::string conversion_reason(const std::string& text) {
  std::int64_t signed_number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), signed_number);
  const bool numeric = !text.empty() && end == text.data() + text.size() &&
                       (ec == std::errc() || ec == std::errc::result_out_of_range);
  return numeric ? "Value was either too large or too small for a UInt32."
                 : "Input string was not in a correct format.";
}

}  // namespace

Flow<std::vector<std::uint32_t>> interface_indexes(CommandCall& call) {
  std::vector<std::uint32_t> indexes;
  for (const std::string& text : call.texts("InterfaceIndex")) {
    std::uint32_t index = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
      // PowerShell 7 (as 5.1) for a [uint32[]] parameter given "abc" or -1: "Cannot process
      // argument transformation on parameter 'InterfaceIndex'. Cannot convert value "abc" to
      // type "System.UInt32[]". Error: "Cannot convert value "abc" to type "System.UInt32".
      // Error: "…""", InvalidData, ParameterBindingArgumentTransformationException.
      return call.terminating(
          "Cannot process argument transformation on parameter "
          "'InterfaceIndex'. Cannot convert value \"" +
              text + "\" to type \"System.UInt32[]\". Error: \"Cannot convert value \"" + text +
              "\" to type \"System.UInt32\". Error: \"" + conversion_reason(text) + "\"\"",
          "InvalidData", "ParameterBindingArgumentTransformationException",
          "ParameterArgumentTransformationError");
    }
    indexes.push_back(index);
  }
  return indexes;
}

Flow<void> no_object_with_index(CommandCall& call, std::string_view cim_class,
                                std::uint32_t index) {
  const std::string text = std::to_string(index);
  return call.error("No " + std::string(cim_class) +
                        " objects found with property 'InterfaceIndex' equal to '" + text +
                        "'.  Verify the value of the property and retry.",
                    "ObjectNotFound", "CimJobException",
                    "CmdletizationQuery_NotFound_InterfaceIndex", text, "UInt32");
}

Flow<void> report_unmatched_indexes(CommandCall& call, std::string_view cim_class,
                                    const std::vector<std::uint32_t>& indexes,
                                    const winsim::Network& network) {
  for (const std::uint32_t index : indexes) {
    if (network.find_adapter(index) == nullptr) {
      auto flow = no_object_with_index(call, cim_class, index);
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  return {};
}

}  // namespace winsim::pwsh
