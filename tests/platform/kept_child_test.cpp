// Kept children on the OS at hand: the test `powershell` of tests/runner, reading instructions a
// line at a time from its standard input ("fake: lines"), as PowerShell reads `-Command -`.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "runner/hex_text.h"

namespace zyne::platform {
namespace {

using std::chrono::milliseconds;
using zyne::testing::hex;

#ifdef _WIN32
std::string kept_test_child() {
  return (own_executable_path().value().parent_path() / TEST_CHILD_FROM_BIN)
      .lexically_normal()
      .string();
}
#else
std::string kept_test_child() {
  return FAKE_POWERSHELL_DIR "/powershell";
}
#endif

std::unique_ptr<KeptChild> start_lines_child() {
  Result<std::unique_ptr<KeptChild>> child = start_kept_child(kept_test_child(), {"fake: lines"});
  EXPECT_TRUE(child) << (child ? "" : child.error());
  return child ? std::move(child).value() : nullptr;
}

// A line of instructions that writes `out` to standard output and `err` to standard error.
std::string writes(std::string_view out, std::string_view err) {
  return "out " + hex(out) + " err " + hex(err);
}

struct ReadCase {
  const char* name;
  std::vector<std::string> lines;  // instructions, one line each
  ChildStreams answer;
};

TEST(KeptChild, EachStreamIsReadUpToTheLineAskedFor) {
  const std::string big(300000, 'O');
  const ReadCase cases[] = {
      {"both streams", {writes("a\nb\nEND 7\n", "e\nEND\n")}, {"a\nb\n", "e\n", "END 7", "END"}},
      {"CR LF ended", {writes("a\r\nEND 0\r\n", "END\r\n")}, {"a\r\n", "", "END 0", "END"}},
      {"not at a line's start",
       {writes("xEND 1\nEND 2\n", "yEND\nEND\n")},
       {"xEND 1\n", "yEND\n", "END 2", "END"}},
      {"the line in pieces",
       {"out " + hex("z\nEN") + " sleep 100 out " + hex("D 3") + " sleep 100 out " + hex("\n") +
        " err " + hex("END\n")},
       {"z\n", "", "END 3", "END"}},
      {"over several input lines",
       {writes("one\n", ""), writes("two\nEND 4\n", "END\n")},
       {"one\ntwo\n", "", "END 4", "END"}},
      {"a lot on both at once",
       {"outn 300000 4f errn 300000 45 " + writes("\nEND 5\n", "\nEND\n")},
       {big + "\n", std::string(300000, 'E') + "\n", "END 5", "END"}},
  };
  for (const ReadCase& c : cases) {
    std::unique_ptr<KeptChild> child = start_lines_child();
    ASSERT_NE(child, nullptr);
    for (const std::string& line : c.lines) {
      ASSERT_TRUE(child->write_line(line, milliseconds(5000))) << c.name;
    }
    const Result<ChildStreams, ChildError> read =
        child->read_until("END ", "END", milliseconds(20000));
    ASSERT_TRUE(read) << c.name << ": " << (read ? "" : read.error());
    EXPECT_EQ(read.value().out, c.answer.out) << c.name;
    EXPECT_EQ(read.value().err, c.answer.err) << c.name;
    EXPECT_EQ(read.value().out_line, c.answer.out_line) << c.name;
    EXPECT_EQ(read.value().err_line, c.answer.err_line) << c.name;
  }
}

TEST(KeptChild, OneChildAnswersLineAfterLineAndKeepsWhatCameAfter) {
  std::unique_ptr<KeptChild> child = start_lines_child();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->write_line(writes("1\nA 1\nrest\n", "A\n"), milliseconds(5000)));
  Result<ChildStreams, ChildError> first = child->read_until("A ", "A", milliseconds(10000));
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first.value().out, "1\n");
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_TRUE(child->write_line(writes(n + "\nB " + n + "\n", "B\n"), milliseconds(5000)));
    Result<ChildStreams, ChildError> next = child->read_until("B ", "B", milliseconds(10000));
    ASSERT_TRUE(next) << next.error();
    EXPECT_EQ(next.value().out, (i == 0 ? "rest\n" : "") + n + "\n");
    EXPECT_EQ(next.value().out_line, "B " + n);
  }
}

TEST(KeptChild, AChildThatEndsOrNeverAnswersFailsAsSuch) {
  std::unique_ptr<KeptChild> ended = start_lines_child();
  ASSERT_NE(ended, nullptr);
  ASSERT_TRUE(ended->write_line("out " + hex("half\n") + " exit 3", milliseconds(5000)));
  const Result<ChildStreams, ChildError> gone =
      ended->read_until("END ", "END", milliseconds(20000));
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.failure().fault, ChildFault::kEnded) << gone.error();
  // Its input has no reader any more: the write fails, and the program goes on.
  Result<void, ChildError> late = ended->write_line("out 41", milliseconds(1000));
  for (int i = 0; i < 50 && late; ++i) {
    late = ended->write_line(std::string(65536, ' '), milliseconds(1000));
  }
  EXPECT_FALSE(late);

  std::unique_ptr<KeptChild> silent = start_lines_child();
  ASSERT_NE(silent, nullptr);
  ASSERT_TRUE(silent->write_line("sleep 60000", milliseconds(5000)));
  const auto began = std::chrono::steady_clock::now();
  const Result<ChildStreams, ChildError> late_answer =
      silent->read_until("END ", "END", milliseconds(300));
  ASSERT_FALSE(late_answer);
  EXPECT_EQ(late_answer.failure().fault, ChildFault::kTimedOut);
  // Ending it does not wait for its sleep.
  silent.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

TEST(KeptChild, ErrorOutputWhereNoneIsAwaitedFailsAtOnce) {
  std::unique_ptr<KeptChild> quiet = start_lines_child();
  ASSERT_NE(quiet, nullptr);
  ASSERT_TRUE(quiet->write_line(
      "out " + hex("\nEND 0\n") + " err " + hex("\nEN") + " sleep 100 err " + hex("D\n"),
      milliseconds(5000)));
  EXPECT_TRUE(quiet->read_until("END ", "END", milliseconds(20000), true));

  std::unique_ptr<KeptChild> loud = start_lines_child();
  ASSERT_NE(loud, nullptr);
  ASSERT_TRUE(loud->write_line("err " + hex("\noops\n") + " sleep 60000", milliseconds(5000)));
  const auto began = std::chrono::steady_clock::now();
  const Result<ChildStreams, ChildError> read =
      loud->read_until("END ", "END", milliseconds(20000), true);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.failure().fault, ChildFault::kErrorOutput);
  EXPECT_EQ(read.error(), "\noops\n");
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
}

TEST(KeptChild, AMissingProgramIsNotStarted) {
  const Result<std::unique_ptr<KeptChild>> child = start_kept_child("zyne-no-such-program", {});
  ASSERT_FALSE(child);
  EXPECT_EQ(child.error(), "program not found");
}

}  // namespace
}  // namespace zyne::platform
