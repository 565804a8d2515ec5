#pragma once

#include <string>

#include "ast.h"
#include "flow.h"
#include "value.h"

namespace winsim::pwsh {

// PowerShell's binary operators on evaluated operands (-and/-or short-circuit in the caller).
Flow<Value> apply_binary(const std::string& op, const Value& left, const Value& right,
                         const Position& at);
Value apply_not(const Value& operand);
Flow<Value> apply_negate(const Value& operand, const Position& at);

// The .NET type name PowerShell shows for a value in its messages.
std::string dotnet_type_name(const Value& value);

}  // namespace winsim::pwsh
