#pragma once

// The real zyne-headless (ZYNE_HEADLESS, set by the build) given `input` on standard input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zyne::host {

// Its answers, in the order it wrote them, once it has exited (with 0, checked).
inline std::vector<nlohmann::json> headless_answers(const std::string& input) {
  const Result<platform::ChildOutput> child =
      platform::run_child("sh", {"-c", "printf '%s' \"$1\" | \"$0\"", ZYNE_HEADLESS, input});
  EXPECT_TRUE(child.ok() && child.value().exit_code == 0);
  std::vector<nlohmann::json> answers;
  std::istringstream out(child.ok() ? child.value().out : "");
  for (std::string line; std::getline(out, line);) {
    answers.push_back(nlohmann::json::parse(line));
  }
  return answers;
}

}  // namespace zyne::host
