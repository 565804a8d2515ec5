#include "dedada/script_templates.h"

namespace zyne::dedada {

namespace {

std::string quoted(std::string_view text) {
  std::string result = "'";
  result += text;
  result += '\'';
  return result;
}

std::string set_item_property(std::string_view path, std::string_view name,
                              std::string_view value_literal, std::string_view type) {
  std::string script = ensure_key_step(path);
  script += "; Set-ItemProperty -Path ";
  script += quoted(path);
  script += " -Name ";
  script += quoted(name);
  script += " -Value ";
  script += value_literal;
  script += " -Type ";
  script += type;
  script += " -Force";
  return script;
}

}  // namespace

std::string ensure_key_step_for(std::string_view key_expression) {
  std::string step = "if (-not (Test-Path ";
  step += key_expression;
  step += ")) { New-Item -Path ";
  step += key_expression;
  step += " -Force | Out-Null }";
  return step;
}

std::string ensure_key_step(std::string_view path) {
  return ensure_key_step_for(quoted(path));
}

std::string dword_set_script(std::string_view path, std::string_view name, std::uint32_t value) {
  return set_item_property(path, name, std::to_string(value), "DWord");
}

std::string string_set_script(std::string_view path, std::string_view name,
                              std::string_view value) {
  return set_item_property(path, name, quoted(value), "String");
}

std::string value_removal_script(std::string_view path, std::string_view name) {
  std::string script = "Remove-ItemProperty -Path ";
  script += quoted(path);
  script += " -Name ";
  script += quoted(name);
  script += " -ErrorAction SilentlyContinue";
  return script;
}

std::string join_statements(std::initializer_list<std::string_view> statements) {
  std::string script;
  bool first = true;
  for (std::string_view statement : statements) {
    if (!first) {
      script += "; ";
    }
    script += statement;
    first = false;
  }
  return script;
}

}  // namespace zyne::dedada
