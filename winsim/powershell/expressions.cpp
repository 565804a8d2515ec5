#include "interpreter.h"
#include "members.h"
#include "operators.h"
#include "scanner.h"

namespace winsim::pwsh {

Flow<Value> Interpreter::evaluate(const Expr& expr) {
  switch (expr.kind) {
    case ExprKind::kConstant:
      return expr.value;
    case ExprKind::kExpandString:
      return evaluate_expand_string(expr);
    case ExprKind::kVariable:
      return evaluate_variable(expr);
    case ExprKind::kArray: {
      Values items;
      for (const auto& part : expr.parts) {
        auto value = evaluate(*part);
        if (!value.ok()) {
          return value;
        }
        items.push_back(std::move(value.value()));
      }
      return Value::array(std::move(items));
    }
    case ExprKind::kParen:
      return run_pipeline_value(*expr.pipeline);
    case ExprKind::kSubExpression:
    case ExprKind::kArraySubExpr: {
      Values out;
      auto flow = execute_block(*expr.block, out);
      if (!flow.ok()) {
        return flow.stop();
      }
      if (expr.kind == ExprKind::kArraySubExpr) {
        return Value::array(std::move(out));
      }
      return collapse(std::move(out));
    }
    case ExprKind::kUnary: {
      auto operand = evaluate(*expr.left);
      if (!operand.ok()) {
        return operand;
      }
      if (expr.name == "not") {
        return apply_not(operand.value());
      }
      if (expr.name == "negate") {
        return apply_negate(operand.value(), expr.position);
      }
      return operand;
    }
    case ExprKind::kBinary: {
      auto left = evaluate(*expr.left);
      if (!left.ok()) {
        return left;
      }
      if (expr.name == "and" && !truthy(left.value())) {
        return Value(false);
      }
      if (expr.name == "or" && truthy(left.value())) {
        return Value(true);
      }
      auto right = evaluate(*expr.right);
      if (!right.ok()) {
        return right;
      }
      return apply_binary(expr.name, left.value(), right.value(), expr.position);
    }
    case ExprKind::kIndex:
      return evaluate_index(expr);
    case ExprKind::kMember:
      return evaluate_member(expr);
    case ExprKind::kMethodCall:
      return evaluate_method(expr);
    case ExprKind::kStaticMember:
      return static_member(*this, expr.left->name, expr.name, expr.position);
    case ExprKind::kStaticCall: {
      auto arguments = evaluate_arguments(expr);
      if (!arguments.ok()) {
        return arguments.stop();
      }
      return static_call(*this, expr.left->name, expr.name, arguments.value(), expr.position);
    }
    case ExprKind::kCast: {
      auto operand = evaluate(*expr.left);
      if (!operand.ok()) {
        return operand;
      }
      return cast_to(*this, expr.name, operand.value(), expr.position);
    }
    case ExprKind::kTypeLiteral:
      return type_literal(expr.name, expr.position);
    case ExprKind::kScriptBlock:
      return Value(expr.block);
  }
  return Value();
}

Flow<Value> Interpreter::evaluate_variable(const Expr& expr) {
  return variable(expr.name);
}

Flow<Value> Interpreter::evaluate_expand_string(const Expr& expr) {
  std::string text;
  for (const auto& part : expr.parts) {
    auto value = evaluate(*part);
    if (!value.ok()) {
      return value;
    }
    text += to_text(value.value());
  }
  return Value(text);
}

Flow<Values> Interpreter::evaluate_arguments(const Expr& expr) {
  Values arguments;
  for (const auto& part : expr.parts) {
    auto value = evaluate(*part);
    if (!value.ok()) {
      return value.stop();
    }
    arguments.push_back(std::move(value.value()));
  }
  return arguments;
}

Flow<Value> Interpreter::evaluate_member(const Expr& expr) {
  auto target = evaluate(*expr.left);
  if (!target.ok()) {
    return target;
  }
  return member_of(target.value(), expr.name);
}

Flow<Value> Interpreter::evaluate_method(const Expr& expr) {
  auto target = evaluate(*expr.left);
  if (!target.ok()) {
    return target;
  }
  auto arguments = evaluate_arguments(expr);
  if (!arguments.ok()) {
    return arguments.stop();
  }
  return call_method(*this, target.value(), expr.name, arguments.value(), expr.position);
}

Flow<Value> Interpreter::evaluate_index(const Expr& expr) {
  auto target = evaluate(*expr.left);
  if (!target.ok()) {
    return target;
  }
  auto index = evaluate(*expr.right);
  if (!index.ok()) {
    return index;
  }
  const Value& value = target.value();
  if (value.is_null()) {
    return runtime_error(expr.position, "Cannot index into a null array.", "NullArray",
                         "InvalidOperation", "RuntimeException");
  }
  auto pick = [&](const Value& key) -> Value {
    auto position = to_integer(key);
    if (!position) {
      return {};
    }
    std::int64_t at = *position;
    if (value.is_array()) {
      const auto count = static_cast<std::int64_t>(value.items().size());
      if (at < 0) {
        at += count;
      }
      return (at >= 0 && at < count) ? value.items()[static_cast<std::size_t>(at)] : Value();
    }
    if (value.is_string()) {
      const auto count = static_cast<std::int64_t>(value.as_string().size());
      if (at < 0) {
        at += count;
      }
      return (at >= 0 && at < count)
                 ? Value(std::string(1, value.as_string()[static_cast<std::size_t>(at)]))
                 : Value();
    }
    return (at == 0 || at == -1) ? value : Value();
  };
  if (index.value().is_array()) {
    Values picked;
    for (const auto& key : index.value().items()) {
      picked.push_back(pick(key));
    }
    return Value::array(std::move(picked));
  }
  return pick(index.value());
}

}  // namespace winsim::pwsh
