#pragma once

#include <memory>
#include <string_view>

#include "ast.h"
#include "platform/result.h"

namespace winsim::pwsh {

// Parses a whole script before anything runs, so that a syntax error changes nothing. The
// error text is PowerShell's parser message with its "At line:N char:M" context.
zyne::Result<std::shared_ptr<const Block>> parse_script(std::string_view source);

// A script parsed from its own text (a script file, [ScriptBlock]::Create): the block keeps the
// text, and its positions and error views refer to it.
zyne::Result<std::shared_ptr<const Block>> parse_own_text(std::string text);

// Whether `source` fails to parse only because a block, parenthesis, string or comment is still
// open at its end: the console host then reads more lines before it runs anything.
bool ends_inside_statement(std::string_view source);

}  // namespace winsim::pwsh
