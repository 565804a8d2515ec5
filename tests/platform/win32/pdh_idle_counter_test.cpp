// The idle counter's fallbacks, with PDH calls that fail on request (Wine's PDH succeeds at
// everything and reads 0, so only this way are the failure paths reached).

#include "platform/win32/pdh_idle_counter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zyne::platform::win32 {
namespace {

constexpr long kFailed = static_cast<long>(0xC0000BB8L);  // PDH_CSTATUS_NO_OBJECT

// What the fake PDH answers, and what it saw. One test at a time uses it.
struct FakePdh {
  long open_status = 0;
  long add_status = 0;
  long format_status = 0;
  double idle = 0;
  int collects = 0;
  int removed = 0;
  int closed = 0;
};
FakePdh fake;
int query_token = 0;
int counter_token = 0;

const PdhCalls kFakeCalls{
    [](void** query) {
      *query = &query_token;
      return fake.open_status;
    },
    [](void*, void** counter) {
      *counter = &counter_token;
      return fake.add_status;
    },
    [](void*) {
      ++fake.collects;
      return 0L;
    },
    [](void*, double* value) {
      *value = fake.idle;
      return fake.format_status;
    },
    [](void*) { ++fake.removed; },
    [](void*) { ++fake.closed; },
};

TEST(PdhIdleCounter, FallsBackAsTheSamplerExpects) {
  const struct {
    const char* name;
    long open_status;
    long add_status;
    long format_status;
    bool opens;
    std::optional<double> idle;  // after two collections
    int collects;
    int removed;
  } cases[] = {
      {"all succeed", 0, 0, 0, true, 87.5, 2, 1},
      {"query refused: no counter at all", kFailed, 0, 0, false, std::nullopt, 0, 0},
      {"counter refused: 100 % idle, load stays 0", 0, kFailed, 0, true, 100.0, 0, 0},
      {"value cannot be formatted: nothing, load reads 100", 0, 0, kFailed, true, std::nullopt, 2,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake = FakePdh{c.open_status, c.add_status, c.format_status, 87.5};
    {
      std::unique_ptr<IdleCounter> counter = open_pdh_idle_counter(kFakeCalls);
      ASSERT_EQ(counter != nullptr, c.opens);
      if (counter) {
        counter->collect();
        counter->collect();
        EXPECT_EQ(counter->idle_percent(), c.idle);
      }
    }
    EXPECT_EQ(fake.collects, c.collects);
    EXPECT_EQ(fake.removed, c.removed);
    EXPECT_EQ(fake.closed, c.opens ? 1 : 0);
  }
}

TEST(PdhIdleCounter, TheSystemCounterOpensAndAnswersAShare) {
  std::unique_ptr<IdleCounter> counter = open_pdh_idle_counter(system_pdh());
  ASSERT_NE(counter, nullptr);
  counter->collect();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  counter->collect();
  // Wine's counter always reads 0; a real system answers a share. Only the range is sure.
  const std::optional<double> idle = counter->idle_percent();
  if (idle) {
    EXPECT_GE(*idle, 0.0);
    EXPECT_LE(*idle, 100.0);
  }
}

}  // namespace
}  // namespace zyne::platform::win32
