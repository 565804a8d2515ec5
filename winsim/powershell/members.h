#pragma once

#include <string>

#include "ast.h"
#include "flow.h"
#include "value.h"

namespace winsim::pwsh {

class Interpreter;

// Property access with PowerShell's member enumeration: on an array, the member of each
// element ((Get-ChildItem).Name); a missing member, or one of $null, is $null.
Value member_of(const Value& target, const std::string& name);

Flow<Value> call_method(Interpreter& interpreter, const Value& target, const std::string& name,
                        const Values& arguments, const Position& at);

// The few .NET types the program's scripts name: [math], the Windows security principal
// types of the elevation check, and the simple conversions.
Flow<Value> type_literal(const std::string& type, const Position& at);
Flow<Value> static_member(Interpreter& interpreter, const std::string& type,
                          const std::string& name, const Position& at);
Flow<Value> static_call(Interpreter& interpreter, const std::string& type, const std::string& name,
                        const Values& arguments, const Position& at);
Flow<Value> cast_to(Interpreter& interpreter, const std::string& type, const Value& operand,
                    const Position& at);

}  // namespace winsim::pwsh
