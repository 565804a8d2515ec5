// The object-pipeline cmdlets: ForEach-Object, Where-Object, Select-Object, Select-String,
// Measure-Object, Out-Null and the Write-* cmdlets.
#include "commands.h"
#include "format.h"
#include "interpreter.h"
#include "members.h"
#include "operators.h"
#include "regex_pattern.h"
#include "scanner.h"

namespace winsim::pwsh {

namespace {

Flow<void> for_each_object(CommandCall& call) {
  const Value* process = call.get("Process");
  if (process == nullptr) {
    return call.terminating(
        "Cannot process command because of one or more missing mandatory "
        "parameters: Process.",
        "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
  }
  for (const auto& item : call.input) {
    if (process->is_script_block()) {
      auto out = call.interpreter().invoke_block(*process->script_block(), item);
      if (!out.ok()) {
        return out.stop();
      }
      for (auto& value : out.value()) {
        call.emit(std::move(value));
      }
    } else {
      // ForEach-Object Name: the simplified form reads that member of each object.
      for (auto& value : enumerate(member_of(item, to_text(*process)))) {
        call.emit(std::move(value));
      }
    }
  }
  return {};
}

const std::vector<std::string> kWhereOperators = {
    "EQ",    "NE",       "GT",  "GE",  "LT",       "LE",          "Like", "NotLike",
    "Match", "NotMatch", "CEQ", "CNE", "Contains", "NotContains", "In",   "NotIn"};

Flow<void> where_object(CommandCall& call) {
  const Value* property = call.get("Property");
  const Value* filter = call.get("FilterScript");
  if (filter == nullptr && property != nullptr && property->is_script_block()) {
    filter = property;
    property = nullptr;
  }
  if (filter != nullptr) {
    if (!filter->is_script_block()) {
      return call.terminating(
          "Cannot bind parameter 'FilterScript'. Cannot convert the \"" + to_text(*filter) +
              "\" value of type \"System.String\" to type "
              "\"System.Management.Automation.ScriptBlock\".",
          "InvalidArgument", "ParameterBindingException", "CannotConvertArgumentNoMessage");
    }
    for (const auto& item : call.input) {
      auto out = call.interpreter().invoke_block(*filter->script_block(), item);
      if (!out.ok()) {
        return out.stop();
      }
      if (truthy(collapse(std::move(out.value())))) {
        call.emit(item);
      }
    }
    return {};
  }
  if (property == nullptr) {
    return call.terminating(
        "Cannot process command because of one or more missing mandatory "
        "parameters: FilterScript.",
        "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
  }
  std::string op;
  for (const auto& name : kWhereOperators) {
    if (call.flag(name)) {
      op = to_lower(name);
    }
  }
  const Value* value = call.get("Value");
  const std::string name = to_text(*property);
  for (const auto& item : call.input) {
    const Value member = member_of(item, name);
    bool keep = false;
    if (op.empty()) {
      keep = truthy(member);
    } else {
      auto result = apply_binary(op, member, value ? *value : Value(), call.element().position);
      if (!result.ok()) {
        return result.stop();
      }
      keep = truthy(result.value());
    }
    if (keep) {
      call.emit(item);
    }
  }
  return {};
}

Flow<void> select_object(CommandCall& call) {
  Values items = call.input;
  if (const Value* skip = call.get("Skip")) {
    const auto count =
        static_cast<std::size_t>(std::max<std::int64_t>(0, to_integer(*skip).value_or(0)));
    items.erase(items.begin(),
                items.begin() + static_cast<std::ptrdiff_t>(std::min(count, items.size())));
  }
  if (const Value* first = call.get("First")) {
    const auto count =
        static_cast<std::size_t>(std::max<std::int64_t>(0, to_integer(*first).value_or(0)));
    if (items.size() > count) {
      items.resize(count);
    }
  }
  if (const Value* last = call.get("Last")) {
    const auto count =
        static_cast<std::size_t>(std::max<std::int64_t>(0, to_integer(*last).value_or(0)));
    if (items.size() > count) {
      items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(count));
    }
  }
  const auto expand = call.text("ExpandProperty");
  const auto properties = call.texts("Property");
  for (auto& item : items) {
    if (expand) {
      for (auto& value : enumerate(member_of(item, *expand))) {
        call.emit(std::move(value));
      }
    } else if (!properties.empty()) {
      auto selected = make_object("System.Management.Automation.PSCustomObject");
      for (const auto& name : properties) {
        selected->set(name, member_of(item, name));
      }
      call.emit(Value(selected));
    } else {
      call.emit(std::move(item));
    }
  }
  return {};
}

Flow<void> select_string(CommandCall& call) {
  const auto patterns = call.texts("Pattern");
  const bool simple = call.flag("SimpleMatch");
  const bool case_sensitive = call.flag("CaseSensitive");
  const bool not_match = call.flag("NotMatch");
  std::vector<Regex> regexes;
  for (const auto& pattern : patterns) {
    auto compiled = compile_pattern(pattern, case_sensitive);
    if (!compiled) {
      return call.terminating("The string " + pattern + " is not a valid regular expression.",
                              "InvalidArgument", "ArgumentException", "InvalidRegex");
    }
    regexes.push_back(std::move(*compiled));
  }
  std::int64_t line_number = 0;
  for (const auto& item : call.input) {
    ++line_number;
    const std::string line = to_text(item);
    bool found = false;
    for (std::size_t i = 0; i < patterns.size() && !found; ++i) {
      if (simple) {
        found = case_sensitive ? line.find(patterns[i]) != std::string::npos
                               : to_lower(line).find(to_lower(patterns[i])) != std::string::npos;
      } else {
        found = std::regex_search(line, regexes[i]);
      }
    }
    if (found == not_match) {
      continue;
    }
    auto info = make_object("Microsoft.PowerShell.Commands.MatchInfo", line);
    info->format_as_text = true;
    info->set("IgnoreCase", Value(!case_sensitive));
    info->set("LineNumber", Value(line_number));
    info->set("Line", Value(line));
    info->set("Filename", Value("InputStream"));
    info->set("Path", Value("InputStream"));
    info->set("Pattern", Value(patterns.empty() ? std::string() : patterns.front()));
    call.emit(Value(info));
  }
  return {};
}

Flow<void> measure_object(CommandCall& call) {
  const auto property = call.text("Property");
  const bool want_sum = call.flag("Sum");
  const bool want_average = call.flag("Average");
  const bool want_maximum = call.flag("Maximum");
  const bool want_minimum = call.flag("Minimum");
  std::int64_t count = 0;
  double sum = 0;
  double maximum = 0;
  double minimum = 0;
  for (const auto& item : call.input) {
    Value measured = item;
    if (property) {
      if (!item.is_object() || item.object().find(*property) == nullptr) {
        continue;  // objects without the property (folders have no Length) are not counted
      }
      measured = member_of(item, *property);
    }
    auto number = to_double(measured);
    if (!number) {
      auto stop =
          call.error("Input object \"" + to_text(measured) + "\" is not numeric.", "InvalidType",
                     "PSInvalidOperationException", "NonNumericInputObject", to_text(measured));
      if (!stop.ok()) {
        return stop;
      }
      continue;
    }
    maximum = count == 0 ? *number : std::max(maximum, *number);
    minimum = count == 0 ? *number : std::min(minimum, *number);
    sum += *number;
    ++count;
  }
  auto result = make_object("Microsoft.PowerShell.Commands.GenericMeasureInfo");
  result->set("Count", Value(count));
  // With nothing measured the statistics stay unset, so (...).Sum reads as $null.
  auto statistic = [&](bool wanted, double value) {
    return wanted && count > 0 ? Value(value) : Value();
  };
  result->set("Average", statistic(want_average, count ? sum / static_cast<double>(count) : 0));
  result->set("Sum", statistic(want_sum, sum));
  result->set("Maximum", statistic(want_maximum, maximum));
  result->set("Minimum", statistic(want_minimum, minimum));
  result->set("Property", property ? Value(*property) : Value());
  call.emit(Value(result));
  return {};
}

Flow<void> out_null(CommandCall&) {
  return {};
}

// Out-String: the input as the console would show it, as one string. An ErrorRecord gives its
// error view, the text the console host writes for it (PowerShell 7 with $ErrorView =
// 'NormalView', as 5.1: `try { throw 'a' } catch { $_ | Out-String }` is "a", "At line:..." and
// the rest of the view).
Flow<void> out_string(CommandCall& call) {
  std::string text;
  Values plain;
  auto flush_plain = [&] {
    text += format_output(plain);
    plain.clear();
  };
  Values items = call.input;
  if (const Value* value = call.get("InputObject")) {
    items = enumerate(*value);
  }
  for (const auto& item : items) {
    if (item.is_object() && !item.object().error_view.empty()) {
      flush_plain();
      text += item.object().error_view;
    } else {
      plain.push_back(item);
    }
  }
  flush_plain();
  call.emit(Value(text));
  return {};
}

Flow<void> write_output(CommandCall& call) {
  if (const Value* value = call.get("InputObject")) {
    for (auto& item : enumerate(*value)) {
      call.emit(std::move(item));
    }
  }
  for (auto& item : call.input) {
    call.emit(std::move(item));
  }
  return {};
}

Flow<void> write_error(CommandCall& call) {
  const std::string message = call.text("Message").value_or("");
  return call.error(message, "NotSpecified", "WriteErrorException",
                    "Microsoft.PowerShell.Commands.WriteErrorException");
}

}  // namespace

std::vector<CommandSpec> pipeline_cmdlets() {
  std::vector<CommandSpec> specs;
  specs.push_back({"ForEach-Object",
                   {"%"},
                   {{"Process", false, 0, {}}, {"InputObject", false, -1, {}}},
                   for_each_object,
                   nullptr});
  CommandSpec where{"Where-Object",
                    {"?"},
                    {{"Property", false, 0, {}},
                     {"Value", false, 1, {}},
                     {"FilterScript", false, -1, {}},
                     {"InputObject", false, -1, {}}},
                    where_object,
                    nullptr};
  for (const auto& op : kWhereOperators) {
    where.parameters.push_back({op, true, -1, {}});
  }
  specs.push_back(std::move(where));
  specs.push_back({"Select-Object",
                   {"select"},
                   {{"Property", false, 0, {}},
                    {"First", false, -1, {}},
                    {"Last", false, -1, {}},
                    {"Skip", false, -1, {}},
                    {"ExpandProperty", false, -1, {}}},
                   select_object,
                   nullptr});
  specs.push_back({"Select-String",
                   {"sls"},
                   {{"Pattern", false, 0, {}},
                    {"SimpleMatch", true, -1, {}},
                    {"CaseSensitive", true, -1, {}},
                    {"NotMatch", true, -1, {}}},
                   select_string,
                   nullptr});
  specs.push_back({"Measure-Object",
                   {"measure"},
                   {{"Property", false, 0, {}},
                    {"Sum", true, -1, {}},
                    {"Average", true, -1, {}},
                    {"Maximum", true, -1, {}},
                    {"Minimum", true, -1, {}}},
                   measure_object,
                   nullptr});
  specs.push_back({"Out-Null", {}, {{"InputObject", false, -1, {}}}, out_null, nullptr});
  specs.push_back({"Out-String", {}, {{"InputObject", false, -1, {}}}, out_string, nullptr});
  specs.push_back(
      {"Write-Output", {"echo", "write"}, {{"InputObject", false, 0, {}}}, write_output, nullptr});
  specs.push_back({"Write-Error", {}, {{"Message", false, 0, {}}}, write_error, nullptr});
  return specs;
}

}  // namespace winsim::pwsh
