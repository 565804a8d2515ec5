#pragma once

// The names a capture records beside a prior state only so that History can say them: an
// adapter's name as Get-NetAdapter gives it, a power plan's as powercfg lists it in the PC's own
// language. They are read from the PC, and read back from a journal anyone could have written, so
// they are only ever shown: no undo, check or script reads them, and whatever they hold never
// makes a prior damaged.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zyne::dedada::prior {

// The longest name shown, in characters: an adapter's alias may be as long. A longer one is cut
// and ends in "…".
inline constexpr std::size_t kShownNameLength = 256;

// A name as History shows it: valid UTF-8 (ill-formed bytes as U+FFFD), without control
// characters (C0, DEL, C1), line and paragraph separators and the bidirectional formatting
// characters that would reorder the words around it, cut to kShownNameLength. Nothing when
// nothing is left.
std::optional<std::string> shown_name(std::string_view captured);

// The same for a member of a prior read back: nothing unless it is a string.
std::optional<std::string> shown_name_of(const nlohmann::json& captured);

}  // namespace zyne::dedada::prior
