// detect_tweaks with a scripted runner: which entries run, how the output is read, and what a
// failing run answers. The checks themselves run against the simulated PC in the winsim suites.
#include "dedada/tweak_detection.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zyne::dedada {
namespace {

using Ids = std::optional<std::vector<std::string>>;

// The marker the script under test was given, read back from its text.
std::string marker_of(std::string_view script) {
  const std::string_view start = "$zm='";
  const std::size_t at = script.find(start) + start.size();
  return std::string(script.substr(at, script.find('\'', at) - at));
}

// A runner that answers `reply(marker)` and keeps the script it was handed.
struct ScriptedRunner {
  std::function<std::string(const std::string& marker)> reply;
  std::vector<std::string> scripts;

  ScriptRunner runner() {
    return [this](std::string_view script) -> Result<std::string> {
      scripts.emplace_back(script);
      return reply(marker_of(script));
    };
  }
};

std::vector<std::string> ids_of(const std::vector<DetectedTweak>& detected) {
  std::vector<std::string> ids;
  for (const auto& tweak : detected) {
    ids.push_back(tweak.id);
  }
  return ids;
}

TweakState state_of(const std::vector<DetectedTweak>& detected, std::string_view id) {
  for (const auto& tweak : detected) {
    if (tweak.id == id) {
      return tweak.state;
    }
  }
  ADD_FAILURE() << "no " << id;
  return TweakState::kUnknown;
}

TEST(DetectTweaks, AllTweaksInTableOrderWithOneRun) {
  ScriptedRunner run{[](const std::string&) { return std::string(); }, {}};
  auto detected = detect_tweaks(std::nullopt, run.runner());
  ASSERT_TRUE(detected.ok());
  std::vector<std::string> table_ids;
  for (const TweakEntry& entry : tweak_table()) {
    table_ids.push_back(entry.id);
  }
  EXPECT_EQ(ids_of(detected.value()), table_ids);
  EXPECT_EQ(run.scripts.size(), 1u);
  for (const auto& tweak : detected.value()) {
    EXPECT_EQ(tweak.state, TweakState::kUnknown) << tweak.id;  // no line printed
  }
}

TEST(DetectTweaks, AskedIdsInTheirOrderEachOnce) {
  ScriptedRunner run{[](const std::string&) { return std::string(); }, {}};
  auto detected =
      detect_tweaks(Ids{{"nagle_off", "game_mode", "nagle_off", "fse_off"}}, run.runner());
  ASSERT_TRUE(detected.ok());
  EXPECT_EQ(ids_of(detected.value()),
            (std::vector<std::string>{"nagle_off", "game_mode", "fse_off"}));
  // Only the asked checks run, once each.
  const std::string& script = run.scripts.at(0);
  EXPECT_EQ(script.find(" nagle_off $zs"), script.rfind(" nagle_off $zs"));
  EXPECT_EQ(script.find("disable_sysmain"), std::string::npos);
}

TEST(DetectTweaks, AnUnknownIdFailsTheWholeCallBeforeAnythingRuns) {
  ScriptedRunner run{[](const std::string&) { return std::string(); }, {}};
  for (const Ids& ids : {Ids{{"nagle_off", "Nagle_off"}}, Ids{{"clean_temp"}}, Ids{{""}}}) {
    auto detected = detect_tweaks(ids, run.runner());
    ASSERT_FALSE(detected.ok());
    EXPECT_EQ(detected.error(), "unknown tweak: " + ids->back());
  }
  EXPECT_TRUE(run.scripts.empty());
}

TEST(DetectTweaks, NoIdsAskedRunsNothing) {
  ScriptedRunner run{[](const std::string&) { return std::string(); }, {}};
  auto detected = detect_tweaks(Ids{std::vector<std::string>{}}, run.runner());
  ASSERT_TRUE(detected.ok());
  EXPECT_TRUE(detected.value().empty());
  EXPECT_TRUE(run.scripts.empty());
}

TEST(DetectTweaks, AFailedRunLeavesEveryIdUnknown) {
  auto detected = detect_tweaks(Ids{{"game_mode", "fse_off"}}, [](std::string_view) {
    return Result<std::string>(Error{"powershell start fout: not found"});
  });
  ASSERT_TRUE(detected.ok());
  EXPECT_EQ(state_of(detected.value(), "game_mode"), TweakState::kUnknown);
  EXPECT_EQ(state_of(detected.value(), "fse_off"), TweakState::kUnknown);
}

struct OutputCase {
  std::string name;
  std::function<std::string(const std::string& marker)> output;
  TweakState game_mode;
  TweakState fse_off;
};

void PrintTo(const OutputCase& output, std::ostream* os) {
  *os << output.name;
}

class DetectionOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(DetectionOutput, IsReadStrictly) {
  const OutputCase& c = GetParam();
  ScriptedRunner run{c.output, {}};
  auto detected = detect_tweaks(Ids{{"game_mode", "fse_off"}}, run.runner());
  ASSERT_TRUE(detected.ok());
  EXPECT_EQ(state_of(detected.value(), "game_mode"), c.game_mode);
  EXPECT_EQ(state_of(detected.value(), "fse_off"), c.fse_off);
}

const auto A = TweakState::kApplied;
const auto N = TweakState::kNotApplied;
const auto U = TweakState::kUnknown;

INSTANTIATE_TEST_SUITE_P(
    Lines, DetectionOutput,
    testing::Values(
        OutputCase{
            "both",
            [](auto& m) { return m + " game_mode applied\r\n" + m + " fse_off not_applied"; }, A,
            N},
        OutputCase{"any_order",
                   [](auto& m) { return m + " fse_off unknown\n" + m + " game_mode not_applied"; },
                   N, U},
        OutputCase{"missing_line", [](auto& m) { return m + " fse_off applied"; }, U, A},
        // Text printed by a tool or the system carries no marker, or a wrong one.
        OutputCase{"forged_without_marker",
                   [](auto& m) {
                     return "x game_mode applied\ngame_mode applied\n" + m + " fse_off applied";
                   },
                   U, A},
        OutputCase{"forged_with_other_marker",
                   [](auto& m) {
                     return std::string(m.size(), '0') + " game_mode applied\n" + m +
                            "0 game_mode applied\n" + m + " fse_off applied";
                   },
                   U, A},
        // A second line for an id means one of them is not the script's.
        OutputCase{"twice",
                   [](auto& m) {
                     return m + " game_mode applied\n" + m + " game_mode applied\n" + m +
                            " fse_off applied";
                   },
                   U, A},
        OutputCase{"extra_words",
                   [](auto& m) {
                     return m + " game_mode applied now\n" + m + "  fse_off applied\n" + " " + m +
                            " fse_off applied";
                   },
                   U, U},
        OutputCase{"unknown_state_or_id",
                   [](auto& m) {
                     return m + " game_mode Applied\n" + m + " nagle_off applied\n" + m +
                            " fse_off not applied";
                   },
                   U, U},
        OutputCase{"empty", [](auto&) { return std::string(); }, U, U}),
    [](const auto& test_info) { return test_info.param.name; });

TEST(DetectionScript, RunsEachCheckInItsOwnFrameWithAFreshMarker) {
  const std::vector<const TweakEntry*> entries = {&tweak_table().front(), &tweak_table().back()};
  const std::string script = detection_script(entries, "0123456789abcdef");
  EXPECT_TRUE(script.starts_with("$ErrorActionPreference='Stop'; $zm='0123456789abcdef'; "));
  for (const TweakEntry* entry : entries) {
    const std::string framed = "try { $zr=@(" + entry->scripts.check + "); ";
    EXPECT_NE(script.find(framed), std::string::npos) << entry->id;
    EXPECT_NE(script.find("\"$zm " + entry->id + " $zs\""), std::string::npos) << entry->id;
  }
  const std::string one = detection_marker();
  const std::string two = detection_marker();
  EXPECT_EQ(one.size(), 16u);
  EXPECT_EQ(one.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(one, two);
}

// powershell.exe gets its script on the command line, which Windows caps at 32767 characters
// with the program path and the other arguments.
TEST(DetectionScript, AllChecksFitOnOneWindowsCommandLine) {
  std::vector<const TweakEntry*> entries;
  for (const TweakEntry& entry : tweak_table()) {
    entries.push_back(&entry);
  }
  EXPECT_LT(detection_script(entries, detection_marker()).size(), 30000u);
}

}  // namespace
}  // namespace zyne::dedada
