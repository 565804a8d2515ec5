#include "parser.h"

#include <array>
#include <optional>

#include "error_text.h"
#include "scanner.h"

namespace winsim::pwsh {

namespace {

constexpr std::array kBinaryOperators = {
    "eq",       "ne",       "gt",          "ge",    "lt",     "le",      "like",
    "notlike",  "match",    "notmatch",    "split", "join",   "replace", "and",
    "or",       "xor",      "ceq",         "cne",   "ieq",    "ine",     "contains",
    "in",       "notin",    "notcontains", "clike", "cmatch", "csplit",  "isplit",
    "creplace", "ireplace", "imatch",      "ilike", "is",     "isnot"};

constexpr std::array kUnsupportedKeywords = {
    "while",  "for",     "do",       "function", "filter",      "switch", "trap",
    "return", "break",   "continue", "param",    "class",       "enum",   "until",
    "catch",  "finally", "begin",    "process",  "end",         "data",   "workflow",
    "using",  "else",    "elseif",   "in",       "dynamicparam"};

int precedence_of(std::string_view op) {
  if (op == "and" || op == "or" || op == "xor") {
    return 1;
  }
  if (op == "+" || op == "-") {
    return 3;
  }
  if (op == "*" || op == "/" || op == "%") {
    return 4;
  }
  return 2;  // comparison, -split, -join, -replace, -like, -match
}

class Parser {
 public:
  explicit Parser(std::string_view source) : scan_(source) {}

  zyne::Result<std::shared_ptr<const Block>> run() {
    auto block = parse_whole();
    if (!block.ok()) {
      return zyne::Error{block.error()};
    }
    return std::shared_ptr<const Block>(std::move(block.value()));
  }

  zyne::Result<std::shared_ptr<Block>> parse_whole() {
    std::vector<ScriptParameter> parameters;
    if (!param_block(parameters)) {
      return zyne::Error{*failure_};
    }
    auto block = statement_list('\0');
    block->parameters = std::move(parameters);
    if (!failure_ && !scan_.at_end()) {
      fail(scan_.here(),
           std::string("Unexpected token '") + scan_.peek() + "' in expression or statement.",
           "UnexpectedToken");
    }
    if (failure_) {
      return zyne::Error{*failure_};
    }
    return block;
  }

 private:
  Scanner scan_;
  std::optional<std::string> failure_;
  std::string failure_id_;

 public:
  const std::string& failure_id() const { return failure_id_; }

 private:
  bool failed() const { return failure_.has_value(); }

  void fail(const Position& at, const std::string& message, const std::string& id) {
    if (!failure_) {
      failure_ = format_parse_error(scan_.source(), at, message, id);
      failure_id_ = id;
    }
  }

  bool blanks() {
    if (!scan_.skip_blanks()) {
      fail(scan_.here(), "Missing the end of a comment block.", "MissingEndOfCommentBlock");
      return false;
    }
    return true;
  }

  bool blanks_and_newlines() {
    if (!scan_.skip_blanks_and_newlines()) {
      fail(scan_.here(), "Missing the end of a comment block.", "MissingEndOfCommentBlock");
      return false;
    }
    return true;
  }

  bool at_statement_end() const {
    const char c = scan_.peek();
    return scan_.at_end() || c == ';' || scan_.at_newline() || c == ')' || c == '}';
  }

  std::string next_word() const {
    std::string word;
    for (std::size_t i = 0; is_identifier_char(scan_.peek(i)); ++i) {
      word += scan_.peek(i);
    }
    return word;
  }

  // ---- statements ----

  // `param(...)` before a script's first statement (about_Scripts): `[type]$name`, an optional
  // `= default`, separated by commas. Answers false on a syntax error.
  bool param_block(std::vector<ScriptParameter>& parameters) {
    const auto start = scan_.mark();
    if (!blanks_and_newlines()) {
      return false;
    }
    if (!equals_ignore_case(next_word(), "param")) {
      scan_.reset(start);
      return true;
    }
    scan_.advance(5);
    if (!blanks_and_newlines() || scan_.peek() != '(') {
      scan_.reset(start);
      return !failed();
    }
    const Position open = scan_.here();
    scan_.advance();
    while (true) {
      if (!blanks_and_newlines()) {
        return false;
      }
      if (scan_.peek() == ')' && parameters.empty()) {
        break;
      }
      ScriptParameter parameter;
      if (scan_.peek() == '[') {
        scan_.advance();
        while (!scan_.at_end() && scan_.peek() != ']') {
          parameter.type += scan_.peek();
          scan_.advance();
        }
        scan_.advance();
        if (!blanks_and_newlines()) {
          return false;
        }
      }
      if (scan_.peek() != '$') {
        fail(scan_.here(), "Missing ')' in function parameter list.",
             "MissingEndParenthesisInFunctionParameterList");
        return false;
      }
      scan_.advance();
      parameter.name = read_variable_name();
      if (!blanks_and_newlines()) {
        return false;
      }
      if (scan_.peek() == '=') {
        scan_.advance();
        parameter.default_value = parse_pipeline();
        if (failed() || !blanks_and_newlines()) {
          return false;
        }
      }
      parameters.push_back(std::move(parameter));
      if (scan_.peek() == ',') {
        scan_.advance();
        continue;
      }
      if (scan_.peek() != ')') {
        fail(open, "Missing ')' in function parameter list.",
             "MissingEndParenthesisInFunctionParameterList");
        return false;
      }
      break;
    }
    scan_.advance();
    return true;
  }

  std::shared_ptr<Block> statement_list(char terminator) {
    auto block = std::make_shared<Block>();
    while (!failed()) {
      if (!blanks()) {
        break;
      }
      if (scan_.peek() == ';' || scan_.at_newline()) {
        scan_.advance(scan_.peek() == '\r' ? 2 : 1);
        continue;
      }
      if (scan_.at_end() || (terminator != '\0' && scan_.peek() == terminator)) {
        break;
      }
      if (scan_.peek() == ')' || scan_.peek() == '}') {
        fail(scan_.here(),
             std::string("Unexpected token '") + scan_.peek() + "' in expression or statement.",
             "UnexpectedToken");
        break;
      }
      Statement statement;
      if (!parse_statement(statement)) {
        break;
      }
      block->statements.push_back(std::move(statement));
      if (!blanks()) {
        break;
      }
      if (!at_statement_end()) {
        unexpected_here();
        break;
      }
    }
    return block;
  }

  void unexpected_here() {
    const Position at = scan_.here();
    std::string token;
    if (is_identifier_char(scan_.peek())) {
      token = next_word();
    } else {
      token = std::string(1, scan_.peek());
    }
    fail(at, "Unexpected token '" + token + "' in expression or statement.", "UnexpectedToken");
  }

  bool parse_statement(Statement& statement) {
    statement.position = scan_.here();
    const std::string word = to_lower(next_word());
    const bool keyword_end = !is_identifier_char(scan_.peek(word.size())) &&
                             scan_.peek(word.size()) != '-' && scan_.peek(word.size()) != '.';
    if (!word.empty() && keyword_end && !std::isdigit(static_cast<unsigned char>(word[0]))) {
      if (word == "if") {
        return parse_if(statement);
      }
      if (word == "foreach") {
        return parse_foreach(statement);
      }
      if (word == "exit" || word == "throw") {
        return parse_exit_or_throw(statement, word);
      }
      if (word == "try") {
        return parse_try(statement);
      }
      for (const char* keyword : kUnsupportedKeywords) {
        if (word == keyword) {
          fail(statement.position,
               "The '" + word + "' keyword is not supported by this PowerShell.",
               "UnsupportedKeyword");
          return false;
        }
      }
    }
    if (scan_.peek() == '$' && try_assignment(statement)) {
      return !failed();
    }
    if (failed()) {
      return false;
    }
    statement.kind = StatementKind::kPipeline;
    statement.pipeline = parse_pipeline();
    return !failed();
  }

  bool try_assignment(Statement& statement) {
    const auto start = scan_.mark();
    scan_.advance();
    std::string name;
    if (scan_.peek() == '{') {
      return scan_.reset(start), false;
    }
    name = read_variable_name();
    if (name.empty() || !blanks()) {
      scan_.reset(start);
      return false;
    }
    if (scan_.peek() != '=' || scan_.peek(1) == '=') {
      scan_.reset(start);
      return false;
    }
    scan_.advance();
    if (!blanks_and_newlines()) {
      return true;
    }
    statement.kind = StatementKind::kAssignment;
    statement.variable = name;
    if (at_statement_end()) {
      fail(scan_.here(), "You must provide a value expression following the '=' operator.",
           "ExpectedValueExpression");
      return true;
    }
    statement.pipeline = parse_pipeline();
    return true;
  }

  bool parse_if(Statement& statement) {
    statement.kind = StatementKind::kIf;
    const Position keyword_at = scan_.here();
    std::string keyword = "if";
    scan_.advance(2);
    while (true) {
      if (!blanks_and_newlines()) {
        return false;
      }
      if (scan_.peek() != '(') {
        fail(scan_.here(), "Missing '(' after '" + keyword + "' in " + keyword + " statement.",
             "MissingOpenParenthesisInIfStatement");
        return false;
      }
      scan_.advance();
      if (!blanks_and_newlines()) {
        return false;
      }
      if (scan_.peek() == ')') {
        fail(scan_.here(), "Missing condition in if statement after '" + keyword + " ('.",
             "IfStatementMissingCondition");
        return false;
      }
      statement.conditions.push_back(parse_pipeline());
      if (failed() || !blanks_and_newlines()) {
        return false;
      }
      if (scan_.peek() != ')') {
        fail(scan_.here(), "Missing closing ')' after expression in '" + keyword + "' statement.",
             "MissingEndParenthesisAfterStatement");
        return false;
      }
      scan_.advance();
      auto body = parse_block_after("Missing statement block after " + keyword + " ( condition ).");
      if (!body) {
        return false;
      }
      statement.bodies.push_back(std::move(body));
      const auto after_body = scan_.mark();
      if (!blanks_and_newlines()) {
        return false;
      }
      const std::string next = to_lower(next_word());
      if (next == "elseif") {
        keyword = "elseif";
        scan_.advance(6);
        continue;
      }
      if (next == "else") {
        scan_.advance(4);
        auto else_body = parse_block_after("Missing statement block after 'else' keyword.");
        if (!else_body) {
          return false;
        }
        statement.bodies.push_back(std::move(else_body));
        return true;
      }
      scan_.reset(after_body);
      (void)keyword_at;
      return true;
    }
  }

  std::shared_ptr<const Block> parse_block_after(const std::string& missing_message) {
    if (!blanks_and_newlines()) {
      return nullptr;
    }
    if (scan_.peek() != '{') {
      fail(scan_.here(), missing_message, "MissingStatementBlock");
      return nullptr;
    }
    return parse_braced_block();
  }

  std::shared_ptr<const Block> parse_braced_block() {
    const Position open = scan_.here();
    scan_.advance();
    auto block = statement_list('}');
    if (failed()) {
      return nullptr;
    }
    if (scan_.peek() != '}') {
      fail(open, "Missing closing '}' in statement block or type definition.",
           "MissingEndCurlyBrace");
      return nullptr;
    }
    scan_.advance();
    const std::string_view whole = scan_.text_from(open);
    block->text = std::string(whole.substr(1, whole.size() - 2));
    return block;
  }

  bool parse_foreach(Statement& statement) {
    statement.kind = StatementKind::kForeach;
    scan_.advance(7);
    if (!blanks_and_newlines()) {
      return false;
    }
    if (scan_.peek() != '(') {
      fail(scan_.here(), "Missing opening '(' after keyword 'foreach'.",
           "MissingOpenParenthesisAfterKeyword");
      return false;
    }
    scan_.advance();
    if (!blanks_and_newlines()) {
      return false;
    }
    if (scan_.peek() != '$') {
      fail(scan_.here(), "Missing variable name after foreach.", "MissingVariableNameAfterForeach");
      return false;
    }
    scan_.advance();
    statement.variable = read_variable_name();
    if (statement.variable.empty()) {
      fail(scan_.here(), "Missing variable name after foreach.", "MissingVariableNameAfterForeach");
      return false;
    }
    if (!blanks_and_newlines()) {
      return false;
    }
    if (!equals_ignore_case(next_word(), "in")) {
      fail(scan_.here(), "Missing 'in' after variable in foreach loop.", "MissingInInForeach");
      return false;
    }
    scan_.advance(2);
    if (!blanks_and_newlines()) {
      return false;
    }
    if (scan_.peek() == ')') {
      fail(scan_.here(), "Missing foreach loop expression.", "MissingForeachExpression");
      return false;
    }
    statement.pipeline = parse_pipeline();
    if (failed() || !blanks_and_newlines()) {
      return false;
    }
    if (scan_.peek() != ')') {
      fail(scan_.here(), "Missing closing ')' after expression in 'foreach' statement.",
           "MissingEndParenthesisAfterForeach");
      return false;
    }
    scan_.advance();
    auto body = parse_block_after("Missing statement body in foreach loop.");
    if (!body) {
      return false;
    }
    statement.bodies.push_back(std::move(body));
    return true;
  }

  // try { ... } catch { ... }: one catch for every error, no type filter and no finally.
  bool parse_try(Statement& statement) {
    statement.kind = StatementKind::kTry;
    scan_.advance(3);
    auto body = parse_block_after("Missing statement block after 'try'.");
    if (!body) {
      return false;
    }
    statement.bodies.push_back(std::move(body));
    if (!blanks_and_newlines()) {
      return false;
    }
    const Position catch_at = scan_.here();
    if (!equals_ignore_case(next_word(), "catch")) {
      fail(catch_at, "The Try statement is missing its Catch or Finally block.",
           "MissingCatchOrFinally");
      return false;
    }
    scan_.advance(5);
    auto handler = parse_block_after("Missing statement block in catch block.");
    if (!handler) {
      return false;
    }
    statement.bodies.push_back(std::move(handler));
    return true;
  }

  bool parse_exit_or_throw(Statement& statement, const std::string& word) {
    statement.kind = word == "exit" ? StatementKind::kExit : StatementKind::kThrow;
    scan_.advance(word.size());
    if (!blanks()) {
      return false;
    }
    if (!at_statement_end() && scan_.peek() != '|') {
      statement.pipeline = parse_pipeline();
    }
    return !failed();
  }

  // ---- pipelines and commands ----

  bool starts_command() const {
    const char c = scan_.peek();
    if (c == '$' || scan_.at_single_quote() || c == '"' || c == '(' || c == '[' || c == '@' ||
        c == '{' || c == '!' || c == '+' || c == ',') {
      return false;
    }
    if (c == '-') {
      return false;
    }
    if (c == '.' && std::isdigit(static_cast<unsigned char>(scan_.peek(1)))) {
      return false;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // A word such as 7z.exe is a command; a number literal is an expression.
      std::size_t i = 0;
      std::string word;
      while (!Scanner::ends_bare_word(scan_.peek(i))) {
        word += scan_.peek(i++);
      }
      const auto range = word.find("..");
      if (range != std::string::npos && Scanner::parse_number(word.substr(0, range))) {
        return false;  // "1..3": a range expression, which the parser then refuses
      }
      return !Scanner::parse_number(word).has_value();
    }
    return true;
  }

  std::shared_ptr<Pipeline> parse_pipeline() {
    auto pipeline = std::make_shared<Pipeline>();
    pipeline->position = scan_.here();
    bool first = true;
    while (!failed()) {
      if (!blanks()) {
        break;
      }
      CommandElement element;
      element.position = scan_.here();
      if (at_statement_end() || scan_.peek() == '|') {
        fail(scan_.here(), "An empty pipe element is not allowed.", "EmptyPipeElement");
        break;
      }
      if (scan_.peek() == '&' && scan_.peek(1) != '&') {
        parse_call_operator(element);
      } else if (scan_.peek() == '&' ||
                 (scan_.peek() == '.' && (scan_.peek(1) == ' ' || scan_.peek(1) == '\\'))) {
        fail(
            scan_.here(),
            std::string("The '") + scan_.peek() + "' operator is not supported by this PowerShell.",
            "UnsupportedOperator");
        break;
      }
      if (element.invoked) {
      } else if (starts_command()) {
        parse_command(element);
      } else {
        if (!first) {
          fail(scan_.here(), "Expressions are only allowed as the first element of a pipeline.",
               "ExpressionsMustBeFirstInPipeline");
          break;
        }
        element.expression = parse_expression(true);
        if (!failed()) {
          parse_redirections(element);
        }
      }
      if (failed()) {
        break;
      }
      element.end = scan_.here().offset;
      pipeline->elements.push_back(std::move(element));
      first = false;
      if (!blanks()) {
        break;
      }
      if (scan_.peek() != '|') {
        break;
      }
      if (scan_.peek(1) == '|') {
        fail(scan_.here(), "The token '||' is not a valid statement separator in this version.",
             "InvalidEndOfLine");
        break;
      }
      scan_.advance();
      if (!blanks_and_newlines()) {
        break;
      }
    }
    return pipeline;
  }

  // 2>$null, >$null and *>$null; any other redirection is outside what this PowerShell runs.
  bool try_redirection(CommandElement& element) {
    std::size_t length = 0;
    Redirect kind = Redirect::kOutputToNull;
    if (scan_.peek() == '>') {
      length = 1;
    } else if ((scan_.peek() == '1' || scan_.peek() == '2' || scan_.peek() == '*') &&
               scan_.peek(1) == '>') {
      length = 2;
      kind = scan_.peek() == '2'   ? Redirect::kErrorToNull
             : scan_.peek() == '*' ? Redirect::kAllToNull
                                   : Redirect::kOutputToNull;
    } else {
      return false;
    }
    const Position at = scan_.here();
    scan_.advance(length);
    if (!blanks()) {
      return true;
    }
    const std::string target = to_lower(std::string(scan_.source().substr(
        scan_.here().offset,
        std::min<std::size_t>(5, scan_.source().size() - scan_.here().offset))));
    if (target == "$null" && !is_identifier_char(scan_.peek(5))) {
      scan_.advance(5);
      element.redirections.push_back(kind);
      return true;
    }
    fail(at, "Only redirection to $null is supported by this PowerShell.",
         "UnsupportedRedirection");
    return true;
  }

  void parse_redirections(CommandElement& element) {
    while (!failed() && blanks()) {
      if (!try_redirection(element)) {
        if (!at_statement_end() && scan_.peek() != '|') {
          unexpected_here();
        }
        return;
      }
    }
  }

  void parse_command(CommandElement& element) {
    const Position name_at = scan_.here();
    while (!Scanner::ends_bare_word(scan_.peek())) {
      if (scan_.peek() == '`') {
        scan_.advance();
      }
      element.name += scan_.peek();
      scan_.advance();
    }
    if (element.name.empty()) {
      fail(name_at, "An empty pipe element is not allowed.", "EmptyPipeElement");
      return;
    }
    parse_command_arguments(element);
  }

  // `& <command> arguments` (about_Operators, call operator): the command is a script block, a
  // variable holding one, or the path of a script file, written as an expression or a word.
  void parse_call_operator(CommandElement& element) {
    scan_.advance();
    if (!blanks()) {
      return;
    }
    const Position at = scan_.here();
    if (at_statement_end() || scan_.peek() == '|') {
      fail(at, "Missing expression after '&' in pipeline element.", "MissingExpression");
      return;
    }
    element.invoked = parse_argument_element();
    if (failed()) {
      return;
    }
    element.name = std::string(scan_.text_from(at));
    parse_command_arguments(element);
  }

  void parse_command_arguments(CommandElement& element) {
    while (!failed()) {
      if (!blanks()) {
        return;
      }
      if (at_statement_end() || scan_.peek() == '|') {
        return;
      }
      if (try_redirection(element)) {
        continue;
      }
      Argument argument;
      argument.position = scan_.here();
      if (scan_.peek() == '-' && (std::isalpha(static_cast<unsigned char>(scan_.peek(1))) ||
                                  scan_.peek(1) == '_' || scan_.peek(1) == '?')) {
        scan_.advance();
        while (!Scanner::ends_bare_word(scan_.peek()) && scan_.peek() != ':') {
          argument.parameter += scan_.peek();
          scan_.advance();
        }
        if (scan_.peek() == ':') {
          scan_.advance();
          argument.colon_bound = true;
          argument.value = parse_argument_value();
        }
      } else if (scan_.peek() == ',') {
        fail(scan_.here(), "Missing argument in parameter list.", "MissingArgument");
        return;
      } else {
        argument.value = parse_argument_value();
      }
      argument.text = std::string(scan_.text_from(argument.position));
      element.arguments.push_back(std::move(argument));
    }
  }

  ExprPtr parse_argument_value() {
    auto first = parse_argument_element();
    if (failed()) {
      return nullptr;
    }
    const auto after = scan_.mark();
    if (!blanks() || scan_.peek() != ',') {
      scan_.reset(after);
      return first;
    }
    auto array = std::make_unique<Expr>();
    array->kind = ExprKind::kArray;
    array->position = first->position;
    array->parts.push_back(std::move(first));
    while (!failed() && scan_.peek() == ',') {
      scan_.advance();
      if (!blanks_and_newlines()) {
        return nullptr;
      }
      if (at_statement_end() || scan_.peek() == '|') {
        fail(scan_.here(), "Missing argument in parameter list.", "MissingArgument");
        return nullptr;
      }
      array->parts.push_back(parse_argument_element());
      const auto next = scan_.mark();
      if (!blanks() || scan_.peek() != ',') {
        scan_.reset(next);
        break;
      }
    }
    return array;
  }

  ExprPtr parse_argument_element() {
    const char c = scan_.peek();
    if (scan_.at_single_quote() || c == '"' || c == '(' || c == '{' ||
        (c == '@' && scan_.peek(1) == '(')) {
      return parse_postfix(parse_primary());
    }
    if (c == '$') {
      const auto start = scan_.mark();
      auto expression = parse_postfix(parse_primary());
      if (failed() || Scanner::ends_bare_word(scan_.peek())) {
        return expression;
      }
      scan_.reset(start);  // "$a\b": the variable is part of a longer bare word
    }
    return parse_bare_word();
  }

  // A bare word of argument mode: literal text with $variables expanded (*$a* is a pattern
  // built from $a); a word that is a whole number literal is that number.
  ExprPtr parse_bare_word() {
    auto word = std::make_unique<Expr>();
    word->kind = ExprKind::kExpandString;
    word->position = scan_.here();
    std::string literal;
    bool expanded = false;
    while (!failed() && !Scanner::ends_bare_word(scan_.peek())) {
      const char c = scan_.peek();
      if (c == '`') {
        scan_.advance();
        if (scan_.at_end()) {
          break;
        }
        literal += scan_.peek();
        scan_.advance();
      } else if (c == '$' && (is_identifier_char(scan_.peek(1)) || scan_.peek(1) == '{' ||
                              scan_.peek(1) == '(')) {
        flush_literal(*word, literal);
        word->parts.push_back(parse_dollar_in_text());
        expanded = true;
      } else {
        literal += c;
        scan_.advance();
      }
    }
    if (failed()) {
      return nullptr;
    }
    if (scan_.here().offset == word->position.offset) {
      // Nothing a bare word may hold: '&', '<' and the like stand here.
      fail(scan_.here(),
           scan_.peek() == '<' ? std::string("The '<' operator is reserved for future use.")
                               : "Unexpected token '" + std::string(1, scan_.peek()) +
                                     "' in expression or statement.",
           scan_.peek() == '<' ? "RedirectionNotSupported" : "UnexpectedToken");
      return nullptr;
    }
    if (!expanded) {
      auto constant = std::make_unique<Expr>();
      constant->position = word->position;
      if (auto number = Scanner::parse_number(literal)) {
        constant->value = *number;
      } else {
        constant->value = literal;
      }
      return constant;
    }
    flush_literal(*word, literal);
    return word;
  }

  static void flush_literal(Expr& target, std::string& literal) {
    if (literal.empty()) {
      return;
    }
    auto constant = std::make_unique<Expr>();
    constant->value = literal;
    target.parts.push_back(std::move(constant));
    literal.clear();
  }

  // ---- expressions ----

  ExprPtr parse_expression(bool allow_comma) { return parse_binary(1, allow_comma); }

  std::optional<std::string> peek_binary_operator(std::size_t& length) const {
    const char c = scan_.peek();
    if (c == '+' || c == '*' || c == '/' || c == '%') {
      length = 1;
      return std::string(1, c);
    }
    if (c != '-') {
      return std::nullopt;
    }
    std::string word;
    for (std::size_t i = 1; std::isalpha(static_cast<unsigned char>(scan_.peek(i))); ++i) {
      word += scan_.peek(i);
    }
    const std::string lower = to_lower(word);
    for (const char* op : kBinaryOperators) {
      if (lower == op) {
        length = word.size() + 1;
        return lower;
      }
    }
    if (word.empty()) {
      length = 1;
      return std::string("-");
    }
    return std::nullopt;
  }

  ExprPtr parse_binary(int min_precedence, bool allow_comma) {
    auto left = parse_comma(allow_comma);
    while (!failed()) {
      const auto before = scan_.mark();
      if (!blanks()) {
        return nullptr;
      }
      std::size_t length = 0;
      const Position op_at = scan_.here();
      auto op = peek_binary_operator(length);
      if (!op || precedence_of(*op) < min_precedence) {
        scan_.reset(before);
        return left;
      }
      scan_.advance(length);
      if (!blanks_and_newlines()) {
        return nullptr;
      }
      if (at_statement_end() || scan_.peek() == '|' || scan_.peek() == ']') {
        fail(op_at, "You must provide a value expression following the '-" + *op + "' operator.",
             "ExpectedValueExpression");
        return nullptr;
      }
      auto right = parse_binary(precedence_of(*op) + 1, allow_comma);
      if (failed()) {
        return nullptr;
      }
      auto node = std::make_unique<Expr>();
      node->kind = ExprKind::kBinary;
      node->position = op_at;
      node->name = *op;
      node->left = std::move(left);
      node->right = std::move(right);
      left = std::move(node);
    }
    return nullptr;
  }

  ExprPtr parse_comma(bool allow_comma) {
    auto first = parse_unary();
    if (failed() || !allow_comma) {
      return first;
    }
    const auto before = scan_.mark();
    if (!blanks() || scan_.peek() != ',') {
      scan_.reset(before);
      return first;
    }
    auto array = std::make_unique<Expr>();
    array->kind = ExprKind::kArray;
    array->position = first->position;
    array->parts.push_back(std::move(first));
    while (!failed()) {
      const auto at = scan_.mark();
      if (!blanks() || scan_.peek() != ',') {
        scan_.reset(at);
        break;
      }
      const Position comma_at = scan_.here();
      scan_.advance();
      if (!blanks_and_newlines()) {
        return nullptr;
      }
      if (at_statement_end() || scan_.peek() == '|') {
        fail(comma_at, "Missing expression after ','.", "MissingExpressionAfterToken");
        return nullptr;
      }
      array->parts.push_back(parse_unary());
    }
    return array;
  }

  ExprPtr parse_unary() {
    const Position at = scan_.here();
    std::string op;
    if (scan_.peek() == '!') {
      op = "not";
      scan_.advance();
    } else if (scan_.peek() == '-' && equals_ignore_case(next_word_after_dash(), "not")) {
      op = "not";
      scan_.advance(4);
    } else if (scan_.peek() == '-' && !std::isalpha(static_cast<unsigned char>(scan_.peek(1)))) {
      op = "negate";
      scan_.advance();
    } else if (scan_.peek() == '+') {
      op = "plus";
      scan_.advance();
    } else if (scan_.peek() == '-' && std::isalpha(static_cast<unsigned char>(scan_.peek(1)))) {
      fail(at, "Unexpected token '-" + next_word_after_dash() + "' in expression or statement.",
           "UnexpectedToken");
      return nullptr;
    }
    if (op.empty()) {
      return parse_postfix(parse_primary());
    }
    if (!blanks_and_newlines()) {
      return nullptr;
    }
    if (at_statement_end() || scan_.peek() == '|') {
      fail(at,
           "Missing expression after unary operator '" +
               std::string(op == "not"    ? "-not"
                           : op == "plus" ? "+"
                                          : "-") +
               "'.",
           "MissingExpressionAfterOperator");
      return nullptr;
    }
    auto node = std::make_unique<Expr>();
    node->kind = ExprKind::kUnary;
    node->position = at;
    node->name = op;
    node->left = parse_unary();
    return node;
  }

  std::string next_word_after_dash() const {
    std::string word;
    for (std::size_t i = 1; std::isalpha(static_cast<unsigned char>(scan_.peek(i))); ++i) {
      word += scan_.peek(i);
    }
    return word;
  }

  ExprPtr parse_postfix(ExprPtr target) {
    while (target && !failed()) {
      const char c = scan_.peek();
      if (c == '.' && (is_identifier_char(scan_.peek(1)) || scan_.peek(1) == '\'')) {
        scan_.advance();
        const Position member_at = scan_.here();
        // $v.'GPU Priority' names a member that is no identifier.
        const std::string member =
            scan_.peek() == '\'' ? parse_single_quoted() : scan_.read_identifier();
        if (failed()) {
          return nullptr;
        }
        auto node = std::make_unique<Expr>();
        node->position = member_at;
        node->name = member;
        node->left = std::move(target);
        if (scan_.peek() == '(') {
          node->kind = ExprKind::kMethodCall;
          parse_call_arguments(*node);
        } else {
          node->kind = ExprKind::kMember;
        }
        target = std::move(node);
      } else if (c == '[') {
        const Position at = scan_.here();
        scan_.advance();
        if (!blanks_and_newlines()) {
          return nullptr;
        }
        if (scan_.peek() == ']') {
          fail(at, "Array index expression is missing or not valid.",
               "MissingArrayIndexExpression");
          return nullptr;
        }
        auto node = std::make_unique<Expr>();
        node->kind = ExprKind::kIndex;
        node->position = at;
        node->left = std::move(target);
        node->right = parse_expression(true);
        if (failed() || !blanks_and_newlines()) {
          return nullptr;
        }
        if (scan_.peek() != ']') {
          fail(at, "Missing ']' after array index expression.", "MissingEndSquareBracket");
          return nullptr;
        }
        scan_.advance();
        target = std::move(node);
      } else {
        break;
      }
    }
    return target;
  }

  void parse_call_arguments(Expr& call) {
    const Position open = scan_.here();
    scan_.advance();
    if (!blanks_and_newlines()) {
      return;
    }
    if (scan_.peek() == ')') {
      scan_.advance();
      return;
    }
    while (!failed()) {
      call.parts.push_back(parse_expression(false));
      if (failed() || !blanks_and_newlines()) {
        return;
      }
      if (scan_.peek() == ',') {
        scan_.advance();
        if (!blanks_and_newlines()) {
          return;
        }
        continue;
      }
      if (scan_.peek() == ')') {
        scan_.advance();
        return;
      }
      fail(open, "Missing closing ')' in method call.", "MissingEndParenthesisInMethodCall");
    }
  }

  ExprPtr parse_primary() {
    const Position at = scan_.here();
    const char c = scan_.peek();
    auto node = std::make_unique<Expr>();
    node->position = at;
    if (scan_.at_single_quote()) {
      node->value = parse_single_quoted();
      return failed() ? nullptr : std::move(node);
    }
    if (c == '"') {
      return parse_double_quoted();
    }
    if (c == '$') {
      return parse_dollar_in_text();
    }
    if (c == '@' && scan_.peek(1) == '(') {
      scan_.advance();
      auto inner = parse_sub_expression();
      if (inner) {
        inner->kind = ExprKind::kArraySubExpr;
      }
      return inner;
    }
    if (c == '(') {
      return parse_paren();
    }
    if (c == '{') {
      node->kind = ExprKind::kScriptBlock;
      node->block = parse_braced_block();
      return failed() ? nullptr : std::move(node);
    }
    if (c == '[') {
      return parse_type_expression();
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && std::isdigit(static_cast<unsigned char>(scan_.peek(1))))) {
      const std::string text = scan_.read_number_text();
      auto number = Scanner::parse_number(text);
      if (!number) {
        fail(at, "Unexpected token '" + text + "' in expression or statement.", "UnexpectedToken");
        return nullptr;
      }
      node->value = *number;
      return node;
    }
    if (scan_.at_end()) {
      fail(at, "An expression was expected after '('.", "ExpectedExpression");
      return nullptr;
    }
    unexpected_here();
    return nullptr;
  }

  ExprPtr parse_paren() {
    const Position open = scan_.here();
    scan_.advance();
    if (!blanks_and_newlines()) {
      return nullptr;
    }
    if (scan_.peek() == ')') {
      fail(scan_.here(), "An expression was expected after '('.", "ExpectedExpression");
      return nullptr;
    }
    auto node = std::make_unique<Expr>();
    node->kind = ExprKind::kParen;
    node->position = open;
    node->pipeline = parse_pipeline();
    if (failed() || !blanks_and_newlines()) {
      return nullptr;
    }
    if (scan_.peek() != ')') {
      if (scan_.at_end() || scan_.peek() == '}' || scan_.peek() == ';') {
        fail(scan_.here(), "Missing closing ')' in expression.",
             "MissingEndParenthesisInExpression");
      } else {
        unexpected_here();
      }
      return nullptr;
    }
    scan_.advance();
    return node;
  }

  // $( ... ): the scanner stands on '('.
  ExprPtr parse_sub_expression() {
    const Position open = scan_.here();
    scan_.advance();
    auto node = std::make_unique<Expr>();
    node->kind = ExprKind::kSubExpression;
    node->position = open;
    auto block = statement_list(')');
    if (failed()) {
      return nullptr;
    }
    if (scan_.peek() != ')') {
      fail(open, "Missing closing ')' in subexpression.", "MissingEndParenthesisInSubexpression");
      return nullptr;
    }
    scan_.advance();
    node->block = std::move(block);
    return node;
  }

  std::string read_variable_name() {
    std::string name;
    if (scan_.peek() == '?' || scan_.peek() == '^' || scan_.peek() == '$') {
      name = std::string(1, scan_.peek());
      scan_.advance();
      return name;
    }
    name = scan_.read_identifier();
    if (!name.empty() && scan_.peek() == ':' && is_identifier_char(scan_.peek(1))) {
      scan_.advance();
      name += ':';
      name += scan_.read_identifier();
    }
    return name;
  }

  // A '$' in code, in a double-quoted string or in a bare word: $name, $env:NAME, ${name},
  // $( ... ).
  ExprPtr parse_dollar_in_text() {
    const Position at = scan_.here();
    scan_.advance();
    if (scan_.peek() == '(') {
      return parse_sub_expression();
    }
    auto node = std::make_unique<Expr>();
    node->kind = ExprKind::kVariable;
    node->position = at;
    if (scan_.peek() == '{') {
      scan_.advance();
      while (!scan_.at_end() && scan_.peek() != '}') {
        node->name += scan_.peek();
        scan_.advance();
      }
      if (scan_.at_end()) {
        fail(at, "Missing closing '}' in variable name.", "MissingEndCurlyBraceInVariableName");
        return nullptr;
      }
      scan_.advance();
      return node;
    }
    node->name = read_variable_name();
    if (node->name.empty()) {
      fail(at,
           "Variable reference is not valid. '$' was not followed by a valid variable name "
           "character. Consider using ${} to delimit the name.",
           "InvalidVariableReference");
      return nullptr;
    }
    return node;
  }

  // Any single quote opens and ends the literal, whatever kind opened it; two in a row stand for
  // the second one.
  std::string parse_single_quoted() {
    const Position at = scan_.here();
    scan_.advance(scan_.single_quote_length());
    std::string text;
    while (true) {
      if (scan_.at_end()) {
        fail(at, "The string is missing the terminator: '.", "TerminatorExpectedAtEndOfString");
        return {};
      }
      if (const std::size_t quote = scan_.single_quote_length()) {
        scan_.advance(quote);
        const std::size_t doubled = scan_.single_quote_length();
        if (doubled == 0) {
          return text;
        }
        text += scan_.source().substr(scan_.here().offset, doubled);
        scan_.advance(doubled);
        continue;
      }
      text += scan_.peek();
      scan_.advance();
    }
  }

  ExprPtr parse_double_quoted() {
    const Position at = scan_.here();
    scan_.advance();
    auto node = std::make_unique<Expr>();
    node->kind = ExprKind::kExpandString;
    node->position = at;
    std::string literal;
    while (!failed()) {
      if (scan_.at_end()) {
        fail(at, "The string is missing the terminator: \".", "TerminatorExpectedAtEndOfString");
        return nullptr;
      }
      const char c = scan_.peek();
      if (c == '"') {
        scan_.advance();
        if (scan_.peek() == '"') {
          literal += '"';
          scan_.advance();
          continue;
        }
        break;
      }
      if (c == '`') {
        scan_.advance();
        if (scan_.at_end()) {
          continue;
        }
        literal += escaped(scan_.peek());
        scan_.advance();
        continue;
      }
      if (c == '$' &&
          (is_identifier_char(scan_.peek(1)) || scan_.peek(1) == '(' || scan_.peek(1) == '{' ||
           scan_.peek(1) == '?' || scan_.peek(1) == '$' || scan_.peek(1) == '^')) {
        flush_literal(*node, literal);
        node->parts.push_back(parse_dollar_in_text());
        continue;
      }
      literal += c;
      scan_.advance();
    }
    // A sub-expression that failed to parse leaves no part to build on.
    if (failed()) {
      return nullptr;
    }
    flush_literal(*node, literal);
    if (node->parts.size() <= 1 &&
        (node->parts.empty() || node->parts[0]->kind == ExprKind::kConstant)) {
      auto constant = std::make_unique<Expr>();
      constant->position = at;
      constant->value = node->parts.empty() ? Value(std::string()) : node->parts[0]->value;
      return constant;
    }
    return node;
  }

  static char escaped(char c) {
    switch (c) {
      case '0':
        return '\0';
      case 'a':
        return '\a';
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      case 'v':
        return '\v';
      case 'e':
        return '\x1b';
      default:
        return c;
    }
  }

  // [type], [type]::Member, [type]::Method(...), [type]operand.
  ExprPtr parse_type_expression() {
    const Position at = scan_.here();
    scan_.advance();
    std::string name;
    while (!scan_.at_end() && scan_.peek() != ']') {
      const char c = scan_.peek();
      // An array type: [byte[]], [string[]].
      if (c == '[' && scan_.peek(1) == ']' && !name.empty()) {
        name += "[]";
        scan_.advance(2);
        continue;
      }
      if (!is_identifier_char(c) && c != '.') {
        fail(scan_.here(), "Unexpected token '" + std::string(1, c) + "' in type name.",
             "UnexpectedCharactersAfterTypeName");
        return nullptr;
      }
      name += c;
      scan_.advance();
    }
    if (scan_.at_end() || name.empty()) {
      fail(at, "Missing type name after '['.", "MissingTypename");
      return nullptr;
    }
    scan_.advance();
    auto node = std::make_unique<Expr>();
    node->position = at;
    node->name = name;
    if (scan_.peek() == ':' && scan_.peek(1) == ':') {
      scan_.advance(2);
      const Position member_at = scan_.here();
      const std::string member = scan_.read_identifier();
      if (member.empty()) {
        fail(member_at, "Missing property name after reference operator.", "MissingPropertyName");
        return nullptr;
      }
      auto type = std::make_unique<Expr>();
      type->kind = ExprKind::kTypeLiteral;
      type->position = at;
      type->name = name;
      node->left = std::move(type);
      node->name = member;
      node->position = member_at;
      if (scan_.peek() == '(') {
        node->kind = ExprKind::kStaticCall;
        parse_call_arguments(*node);
      } else {
        node->kind = ExprKind::kStaticMember;
      }
      return failed() ? nullptr : std::move(node);
    }
    const char next = scan_.peek();
    if (next == '$' || next == '(' || next == '[' || scan_.at_single_quote() || next == '"' ||
        std::isdigit(static_cast<unsigned char>(next)) || next == '@') {
      node->kind = ExprKind::kCast;
      node->left = parse_unary();
      return failed() ? nullptr : std::move(node);
    }
    node->kind = ExprKind::kTypeLiteral;
    return node;
  }
};

}  // namespace

zyne::Result<std::shared_ptr<const Block>> parse_script(std::string_view source) {
  return Parser(source).run();
}

zyne::Result<std::shared_ptr<const Block>> parse_own_text(std::string text) {
  auto parsed = Parser(text).parse_whole();
  if (!parsed.ok()) {
    return zyne::Error{parsed.error()};
  }
  // Positions are offsets, so they hold in the block's own copy of the text.
  parsed.value()->text = std::move(text);
  parsed.value()->own_text = true;
  return std::shared_ptr<const Block>(std::move(parsed.value()));
}

bool ends_inside_statement(std::string_view source) {
  Parser parser(source);
  if (parser.run().ok()) {
    return false;
  }
  const std::string& id = parser.failure_id();
  return id.starts_with("MissingEndCurlyBrace") || id.starts_with("MissingEndParenthesis") ||
         id == "TerminatorExpectedAtEndOfString" || id == "MissingEndOfCommentBlock";
}

}  // namespace winsim::pwsh
