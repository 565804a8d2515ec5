#include "dedada/power_scripts.h"

#include "dedada/prior_state_codec.h"
#include "dedada/script_templates.h"

namespace zyne::dedada {

namespace {

// The text after a line's first GUID: the plan's name in brackets, without the active mark.
std::string name_after_guid(std::string_view line_expression) {
  const std::string pattern(prior::kGuidPattern);
  return "((" + std::string(line_expression) + " -replace '^.*?" + pattern +
         "\\s*','') -replace '\\s*\\*$','')";
}

std::string first_guid(std::string_view line_expression) {
  const std::string pattern(prior::kGuidPattern);
  return "(" + std::string(line_expression) + " -replace '^.*?(" + pattern + ").*$','$1')";
}

}  // namespace

std::string plan_name_of_line(std::string_view line_expression) {
  return "(" + name_after_guid(line_expression) + " -replace '^\\((.*)\\)$','$1')";
}

std::string ultimate_performance_apply() {
  const std::string pattern(prior::kGuidPattern);
  const std::string t(kUltimatePerformanceTemplate);
  return "$t='" + t +
         "'; $n=$null; $k=@(@(powercfg /query $t) -match $t); if ($k.Count -ge 1) { $n=" +
         name_after_guid("$k[0]") + " }; $g=$null; foreach ($l in @(@(powercfg /list) -match '" +
         pattern + "')) { $h=" + first_guid("$l") + "; if (-not $g -and ($h -eq $t -or ($n -and " +
         name_after_guid("$l") + " -ceq $n))) { $g=$h } }; if (-not $g) { " +
         checked_tool_step("powercfg -duplicatescheme $t") + "; $c=@($o -match '" + pattern +
         "'); if ($c.Count -ne 1) { throw 'powercfg -duplicatescheme named no new power plan' }; "
         "$g=" +
         first_guid("[string]$c[0]") + "; '" + std::string(kCreatedPlanMark) + "'+$g }; " +
         checked_tool_step("powercfg /setactive $g");
}

std::string power_index_script(std::string_view subgroup, std::string_view setting,
                               std::uint32_t value, bool with_dc) {
  const std::string where =
      "scheme_current " + std::string(subgroup) + " " + std::string(setting) + " ";
  std::string script =
      checked_tool_step("powercfg -setacvalueindex " + where + std::to_string(value)) + "; ";
  if (with_dc) {
    script +=
        checked_tool_step("powercfg -setdcvalueindex " + where + std::to_string(value)) + "; ";
  }
  return script + checked_tool_step("powercfg -setactive scheme_current");
}

}  // namespace zyne::dedada
