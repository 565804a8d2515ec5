#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ast.h"

namespace winsim::pwsh {

// The character level of the tokenizer. PowerShell reads a word differently in expression
// mode and in argument mode, so the parser asks for the token kind it expects at each point
// instead of consuming a precomputed token stream.
class Scanner {
 public:
  explicit Scanner(std::string_view source) : source_(source) {}

  struct Mark {
    Position position;
  };

  // The parser asks for a character many times per token: these stay inline.
  char peek(std::size_t ahead = 0) const {
    const std::size_t at = position_.offset + ahead;
    return at < source_.size() ? source_[at] : '\0';
  }
  bool at_end() const { return position_.offset >= source_.size(); }
  Position here() const { return position_; }
  Mark mark() const { return {position_}; }
  void reset(Mark mark) { position_ = mark.position; }
  void advance(std::size_t count = 1) {
    for (std::size_t i = 0; i < count && !at_end(); ++i) {
      if (source_[position_.offset] == '\n') {
        ++position_.line;
        position_.column = 1;
      } else {
        ++position_.column;
      }
      ++position_.offset;
    }
  }
  std::string_view source() const { return source_; }
  std::string_view text_from(const Position& start) const;

  // Blanks, line continuations and comments; newlines stay, since they end statements.
  // Answers false when a block comment is not closed.
  bool skip_blanks();
  bool skip_blanks_and_newlines();
  bool at_newline() const;

  // An identifier made of letters, digits and underscores, as keywords, members and
  // operator names are written.
  std::string read_identifier();
  // The length of the single quote `ahead` bytes on, or 0 when there is none. PowerShell takes
  // the typographic quotes U+2018 to U+201B (3 bytes in UTF-8) for the apostrophe too.
  std::size_t single_quote_length(std::size_t ahead = 0) const;
  bool at_single_quote() const { return single_quote_length() > 0; }

  // A word of argument mode: everything up to a blank or a character that ends it.
  static bool ends_bare_word(char c);

  // PowerShell number literals: decimal, hex, fraction, exponent and the KB..PB multipliers.
  static std::optional<Value> parse_number(std::string_view text);
  // Reads the longest run that may form a number (digits, letters, dots, sign after e).
  std::string read_number_text();

 private:
  std::string_view source_;
  Position position_;
};

bool is_identifier_char(char c);
bool equals_ignore_case(std::string_view a, std::string_view b);
std::string to_lower(std::string_view text);

}  // namespace winsim::pwsh
