#pragma once

#include <memory>
#include <string>
#include <vector>

#include "value.h"

namespace winsim::pwsh {

// Where a construct starts in the script: 1-based line and column, as error messages show them.
struct Position {
  int line = 1;
  int column = 1;
  std::size_t offset = 0;
};

struct Expr;
struct Statement;
struct Pipeline;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
  kConstant,       // value
  kExpandString,   // parts: constants and expressions, joined as text
  kVariable,       // name ("env:TEMP" for the environment drive)
  kArray,          // parts: the elements of a comma list
  kParen,          // pipeline: ( ... )
  kSubExpression,  // block: $( ... )
  kArraySubExpr,   // block: @( ... )
  kUnary,          // op, operand
  kBinary,         // op, left, right
  kIndex,          // left[right]
  kMember,         // left.name
  kMethodCall,     // left.name(parts)
  kStaticMember,   // [type]::name
  kStaticCall,     // [type]::name(parts)
  kCast,           // [type]operand
  kTypeLiteral,    // [type]
  kScriptBlock,    // block: { ... }
};

struct Expr {
  ExprKind kind = ExprKind::kConstant;
  Position position;
  Value value;
  std::string name;  // variable, member, operator or type name
  std::vector<ExprPtr> parts;
  ExprPtr left;
  ExprPtr right;
  std::shared_ptr<const Block> block;
  std::shared_ptr<const Pipeline> pipeline;
};

// One argument of a command: a parameter name (-Path), a value, or both (-Name:value).
struct Argument {
  Position position;
  std::string parameter;  // without the dash; empty for a plain value
  ExprPtr value;          // null for a switch parameter
  bool colon_bound = false;
  std::string text;  // the argument as written, for native tools
};

enum class Redirect { kErrorToNull, kOutputToNull, kAllToNull };

struct CommandElement {
  Position position;
  std::size_t end = 0;  // offset just past the element, for the error underline
  ExprPtr expression;   // set when the element is an expression, not a command
  ExprPtr invoked;      // `& <invoked> arguments`: a script block, or a script file's path
  std::string name;     // the command name as written
  std::vector<Argument> arguments;
  std::vector<Redirect> redirections;
};

struct Pipeline {
  Position position;
  std::vector<CommandElement> elements;
};

enum class StatementKind { kPipeline, kAssignment, kIf, kForeach, kExit, kThrow, kTry };

struct Statement {
  StatementKind kind = StatementKind::kPipeline;
  Position position;
  std::string variable;                      // assignment target or foreach variable
  std::shared_ptr<const Pipeline> pipeline;  // the statement, the value assigned, or the collection
  // if/elseif: conditions[i] guards bodies[i]; an else body is the extra last entry of bodies.
  // try: bodies[0] is the try block, bodies[1] the catch block.
  std::vector<std::shared_ptr<const Pipeline>> conditions;
  std::vector<std::shared_ptr<const Block>> bodies;
};

// One parameter of a script's `param(...)` block: `[type]$name = default`.
struct ScriptParameter {
  std::string name;
  std::string type;  // as written, empty when untyped
  std::shared_ptr<const Pipeline> default_value;
};

struct Block {
  std::vector<ScriptParameter> parameters;
  std::vector<Statement> statements;
  std::string text;  // source text of a script block, for its ToString()
  // Parsed from `text` alone ([ScriptBlock]::Create, a script file): positions are in `text`,
  // not in the command around it.
  bool own_text = false;
};

}  // namespace winsim::pwsh
