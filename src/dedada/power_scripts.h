#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zyne::dedada {

// powercfg's GUIDs, the same in every language. The USB subgroup and its selective-suspend setting
// have no powercfg alias, so scripts name them by GUID.
inline constexpr std::string_view kProcessorSubgroup = "54533251-82be-4824-96c1-47b60b740d00";
inline constexpr std::string_view kUsbSubgroup = "2a737441-1930-4402-8d77-b2bebba308a3";
inline constexpr std::string_view kCoreParkingMinCores = "0cc5b647-c1df-4637-891a-dec35c318583";
inline constexpr std::string_view kUsbSelectiveSuspend = "48e6b7a6-50f5-4782-a5d4-53bb8f07e226";
inline constexpr std::string_view kPerfBoostMode = "be337238-0d82-4146-a960-4f3749d470c7";
inline constexpr std::string_view kUltimatePerformanceTemplate =
    "e9a42b02-d5df-448d-aa00-03f14749eb61";

// The line power_ultimate's apply prints when it made a new copy of Ultimate Performance:
// "created " and the copy's GUID. It reuses a copy that exists (the template itself where it is
// listed, or a plan that carries the template's name as powercfg shows it in the PC's language)
// and otherwise takes the new plan's GUID from powercfg -duplicatescheme's own answer.
inline constexpr std::string_view kCreatedPlanMark = "created ";
std::string ultimate_performance_apply();

// A plan's name as a line of powercfg /list, /getactivescheme or /query shows it after the plan's
// GUID, in the PC's language: the text between the brackets, without the active mark. Only ever
// shown: a name never picks a plan for undo.
std::string plan_name_of_line(std::string_view line_expression);

// The three setting tweaks: set the AC index (and the DC index where `with_dc`) in the active
// scheme, then activate it, every step checked.
std::string power_index_script(std::string_view subgroup, std::string_view setting,
                               std::uint32_t value, bool with_dc);

}  // namespace zyne::dedada
