#include "winsim/machine/session.h"

#include "winsim/machine/text.h"

namespace winsim {

std::string_view prompt_answer_name(PromptAnswer answer) {
  return answer == PromptAnswer::Accept ? "accept" : "decline";
}

std::optional<PromptAnswer> parse_prompt_answer(std::string_view text) {
  if (iequals(text, "accept"))
    return PromptAnswer::Accept;
  if (iequals(text, "decline"))
    return PromptAnswer::Decline;
  return std::nullopt;
}

}  // namespace winsim
