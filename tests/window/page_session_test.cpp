#include "host/shell/page_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/shell/page_route.h"

namespace zyne::host {
namespace {

// A window that records what the session asked of it; posted tasks wait until run_posted().
class FakeWindow final : public PageWindow {
 public:
  std::string current_uri() override { return uri; }
  void run_script(const std::string& script) override { scripts.push_back(script); }
  void window_op(WindowOp op) override {
    ops.push_back(op);
    answers_before_op.push_back(scripts.size());
  }
  void open_url(const std::string& url) override { opened.push_back(url); }

  std::string uri = "https://app.zyne.invalid/index.html";
  std::vector<std::string> scripts;
  std::vector<WindowOp> ops;
  std::vector<std::size_t> answers_before_op;
  std::vector<std::string> opened;
};

// The window thread's queue: tasks wait until run_posted(). It outlives the session and the
// window, as a real toolkit's queue does.
struct FakeQueue {
  void run_posted() {
    while (!tasks->empty()) {
      auto task = std::move(tasks->front());
      tasks->pop_front();
      task();
    }
  }
  WindowThreadPoster poster() const {
    return [tasks = tasks](std::function<void()> task) { tasks->push_back(std::move(task)); };
  }
  std::shared_ptr<std::deque<std::function<void()>>> tasks =
      std::make_shared<std::deque<std::function<void()>>>();
};

// The keys the injected script makes for two documents in a row.
constexpr std::string_view kDocument = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kNextDocument = "fedcba9876543210fedcba9876543210";

struct Call {
  std::string command;
  nlohmann::json args;
  Reply reply;
};

class PageSessionTest : public ::testing::Test {
 protected:
  PageSessionTest()
      : session_(std::make_unique<PageSession>(
            window_, queue_.poster(),
            [this](std::string_view command, const nlohmann::json& args, Reply reply) {
              if (command == "explode") {
                throw std::runtime_error("boom");
              }
              calls_.push_back({std::string(command), args, std::move(reply)});
            },
            kWebView2Origin)) {}

  // The secret as the injected script carries it.
  std::string token() const {
    const std::string script = session_->bridge_script(BridgeTransport::kWebView2);
    const std::string marker = "const token = '";
    const std::size_t start = script.find(marker) + marker.size();
    return script.substr(start, script.find('\'', start) - start);
  }

  std::string message(std::uint64_t id, const std::string& fields,
                      std::string_view document = kDocument) const {
    return R"({"t":")" + token() + R"(","d":")" + std::string(document) + R"(","id":)" +
           std::to_string(id) + "," + fields + "}";
  }

  void receive(const std::string& text, std::string_view source = kWebView2EntryUri) {
    session_->receive(source, text);
  }

  FakeWindow window_;
  FakeQueue queue_;
  std::vector<Call> calls_;
  std::unique_ptr<PageSession> session_;
};

TEST_F(PageSessionTest, AnswersEachCommandOnceWithItsOwnId) {
  for (std::uint64_t id = 1; id <= 10; ++id) {
    receive(message(id, R"("kind":"invoke","cmd":"tweak_status","args":{"id":"t)" +
                            std::to_string(id) + R"("})"));
  }
  ASSERT_EQ(calls_.size(), 10u);
  EXPECT_EQ(calls_[2].command, "tweak_status");
  EXPECT_EQ(calls_[2].args, nlohmann::json({{"id", "t3"}}));
  EXPECT_TRUE(window_.scripts.empty());  // nothing is answered inside the page's own call

  // Workers finish in reverse order; every answer names its own request.
  for (std::size_t i = calls_.size(); i-- > 0;) {
    calls_[i].reply(Answer{true, i % 2 == 0 ? "true" : "false"});
  }
  queue_.run_posted();
  ASSERT_EQ(window_.scripts.size(), 10u);
  EXPECT_EQ(window_.scripts.front(), answer_script(kDocument, 10, Answer{true, "false"}));
  EXPECT_EQ(window_.scripts.back(), answer_script(kDocument, 1, Answer{true, "true"}));
}

TEST_F(PageSessionTest, DropsMessagesThatAreNotFromTheAppsMainDocument) {
  const std::string invoke = message(1, R"("kind":"invoke","cmd":"get_live_stats")");
  struct DropCase {
    const char* why;
    std::string source;
    std::string view;
    std::string text;
  };
  const DropCase cases[] = {
      {"another origin", "https://example.com/", "https://app.zyne.invalid/index.html", invoke},
      {"a look-alike host", "https://app.zyne.invalid.example.com/",
       "https://app.zyne.invalid/index.html", invoke},
      {"an opaque document", "about:blank", "https://app.zyne.invalid/index.html", invoke},
      {"the view has left the app", "https://app.zyne.invalid/index.html", "https://example.com/",
       invoke},
      {"no secret", "https://app.zyne.invalid/index.html", "https://app.zyne.invalid/index.html",
       R"({"id":1,"kind":"invoke","cmd":"get_live_stats"})"},
      {"no document key", "https://app.zyne.invalid/index.html",
       "https://app.zyne.invalid/index.html",
       R"({"t":")" + token() + R"(","id":1,"kind":"invoke","cmd":"get_live_stats"})"},
      {"not JSON", "https://app.zyne.invalid/index.html", "https://app.zyne.invalid/index.html",
       "get_live_stats"},
  };
  for (const DropCase& c : cases) {
    window_.uri = c.view;
    receive(c.text, c.source);
    queue_.run_posted();
    EXPECT_TRUE(calls_.empty()) << c.why;
    EXPECT_TRUE(window_.scripts.empty()) << c.why;
  }
}

TEST_F(PageSessionTest, DropsAnswersOwedToAnEarlierDocumentOrAGoneSession) {
  receive(message(1, R"("kind":"invoke","cmd":"apply_tweak","args":{"id":"a"})"));
  receive(message(2, R"("kind":"invoke","cmd":"apply_tweak","args":{"id":"b"})"));
  ASSERT_EQ(calls_.size(), 2u);
  session_->document_changed();  // the page was reloaded while both ran
  calls_[0].reply(Answer{true, "null"});
  queue_.run_posted();
  EXPECT_TRUE(window_.scripts.empty());

  session_.reset();  // the window closed while the second still ran
  calls_[1].reply(Answer{true, "null"});
  queue_.run_posted();
  EXPECT_TRUE(window_.scripts.empty());
}

// Ids count from 1 in every document, and a message of the old document can arrive after the view
// reported the new one: each answer then carries the key of the document that asked, and the
// injected script of any other document ignores it.
TEST_F(PageSessionTest, EachAnswerNamesTheDocumentThatAsked) {
  session_->document_changed();
  receive(message(1, R"("kind":"invoke","cmd":"apply_tweak","args":{"id":"a"})", kNextDocument));
  receive(message(1, R"("kind":"invoke","cmd":"apply_tweak","args":{"id":"b"})", kDocument));
  ASSERT_EQ(calls_.size(), 2u);
  calls_[1].reply(Answer{false, R"("late")"});
  calls_[0].reply(Answer{true, "null"});
  queue_.run_posted();
  EXPECT_EQ(window_.scripts, (std::vector<std::string>{
                                 answer_script(kDocument, 1, Answer{false, R"("late")"}),
                                 answer_script(kNextDocument, 1, Answer{true, "null"}),
                             }));
}

// The web process behind the page died while two commands ran on workers: they still finish, and
// their answers reach neither the dead document nor the one loaded in its place, whose own first
// request, with the same id, gets only its own answer.
TEST_F(PageSessionTest, AnswersOwedToADeadDocumentReachNoDocument) {
  receive(message(1, R"("kind":"invoke","cmd":"apply_tweak","args":{"id":"a"})"));
  receive(message(2, R"("kind":"invoke","cmd":"apply_tweak","args":{"id":"b"})"));
  ASSERT_EQ(calls_.size(), 2u);
  session_->document_changed();           // the web process died
  calls_[0].reply(Answer{true, "null"});  // while the entry page loads again
  queue_.run_posted();
  session_->document_changed();  // the new document committed
  receive(message(1, R"("kind":"invoke","cmd":"tweak_status","args":{"id":"a"})", kNextDocument));
  ASSERT_EQ(calls_.size(), 3u);
  calls_[1].reply(Answer{false, R"("late")"});
  calls_[2].reply(Answer{true, "true"});
  queue_.run_posted();
  EXPECT_EQ(window_.scripts,
            (std::vector<std::string>{answer_script(kNextDocument, 1, Answer{true, "true"})}));
}

TEST_F(PageSessionTest, WindowOperationsAreAnsweredBeforeTheyRun) {
  receive(message(4, R"("kind":"window","op":"toggleMaximize")"));
  receive(message(5, R"("kind":"window","op":"close")"));
  ASSERT_EQ(window_.ops.size(), 2u);
  EXPECT_EQ(window_.ops[0], WindowOp::kToggleMaximize);
  EXPECT_EQ(window_.ops[1], WindowOp::kClose);
  EXPECT_EQ(window_.answers_before_op, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(window_.scripts[1], answer_script(kDocument, 5, Answer{true, "null"}));
}

TEST_F(PageSessionTest, OpensOnlyOpenableAddressesAndAnswersEveryRequest) {
  const struct {
    std::string fields;
    Answer answer;
  } cases[] = {
      {R"("kind":"open_url","url":"https://example.com/help")", {true, "null"}},
      {R"("kind":"open_url","url":"file:///C:/Windows/System32/calc.exe")",
       {false, R"("refused address: file:///C:/Windows/System32/calc.exe")"}},
      {R"x("kind":"open_url","url":"javascript:alert(1)")x",
       {false, R"x("refused address: javascript:alert(1)")x"}},
      {R"("kind":"window","op":"explode")", {false, R"("unknown window operation: explode")"}},
      {R"("kind":"teleport")", {false, R"("malformed request")"}},
      {R"("kind":"invoke","cmd":"explode")", {false, R"("boom")"}},
  };
  std::uint64_t id = 20;
  for (const auto& c : cases) {
    window_.scripts.clear();
    receive(message(id, c.fields));
    queue_.run_posted();
    ASSERT_EQ(window_.scripts.size(), 1u) << c.fields;
    EXPECT_EQ(window_.scripts[0], answer_script(kDocument, id, c.answer)) << c.fields;
    ++id;
  }
  EXPECT_EQ(window_.opened, (std::vector<std::string>{"https://example.com/help"}));
}

}  // namespace
}  // namespace zyne::host
