#include "platform/win32/pdh_idle_counter.h"

// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <pdh.h>
// clang-format on

#include "platform/win32/system_library.h"

namespace zyne::platform::win32 {
namespace {

constexpr wchar_t kIdleCounterPath[] = L"\\Processor(_Total)\\% Idle Time";

// Called from one thread at a time: a counter belongs to the sampler of one command call.
class PdhIdleCounter final : public IdleCounter {
 public:
  PdhIdleCounter(const PdhCalls& pdh, void* query, void* counter)
      : pdh_(pdh), query_(query), counter_(counter) {}
  ~PdhIdleCounter() override {
    if (counter_ != nullptr) {
      pdh_.remove_counter(counter_);
    }
    pdh_.close_query(query_);
  }
  PdhIdleCounter(const PdhIdleCounter&) = delete;
  PdhIdleCounter& operator=(const PdhIdleCounter&) = delete;

  void collect() override {
    if (counter_ != nullptr) {
      pdh_.collect(query_);
    }
  }

  std::optional<double> idle_percent() const override {
    if (counter_ == nullptr) {
      return 100.0;  // never measured: the load keeps its initial 0
    }
    double idle = 0.0;
    if (pdh_.format_double(counter_, &idle) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return idle;
  }

 private:
  const PdhCalls& pdh_;
  void* query_;
  void* counter_;
};

// pdh.dll is no KnownDLL: it is opened from the system folder on first use rather than imported
// (see system_library.h), and stays open for the life of the process.
struct PdhLibrary {
  SystemLibrary dll{L"pdh.dll"};
  decltype(&::PdhOpenQueryA) open_query = dll.function<decltype(&::PdhOpenQueryA)>("PdhOpenQueryA");
  decltype(&::PdhAddEnglishCounterW) add_english_counter =
      dll.function<decltype(&::PdhAddEnglishCounterW)>("PdhAddEnglishCounterW");
  decltype(&::PdhCollectQueryData) collect =
      dll.function<decltype(&::PdhCollectQueryData)>("PdhCollectQueryData");
  decltype(&::PdhGetFormattedCounterValue) format =
      dll.function<decltype(&::PdhGetFormattedCounterValue)>("PdhGetFormattedCounterValue");
  decltype(&::PdhRemoveCounter) remove_counter =
      dll.function<decltype(&::PdhRemoveCounter)>("PdhRemoveCounter");
  decltype(&::PdhCloseQuery) close_query =
      dll.function<decltype(&::PdhCloseQuery)>("PdhCloseQuery");

  // Opening a query is the first call of every counter: without all six functions nothing opens,
  // so the later calls never meet a missing one.
  bool complete() const {
    return open_query != nullptr && add_english_counter != nullptr && collect != nullptr &&
           format != nullptr && remove_counter != nullptr && close_query != nullptr;
  }
};

const PdhLibrary& pdh_library() {
  static const PdhLibrary library;
  return library;
}

long system_open_query(void** query) {
  const PdhLibrary& pdh = pdh_library();
  if (!pdh.complete()) {
    *query = nullptr;
    return static_cast<long>(ERROR_MOD_NOT_FOUND);
  }
  PDH_HQUERY opened = nullptr;
  const PDH_STATUS status = pdh.open_query(nullptr, 0, &opened);
  *query = opened;
  return status;
}

long system_add_idle_counter(void* query, void** counter) {
  PDH_HCOUNTER added = nullptr;
  const PDH_STATUS status = pdh_library().add_english_counter(query, kIdleCounterPath, 0, &added);
  *counter = added;
  return status;
}

long system_collect(void* query) {
  return pdh_library().collect(query);
}

long system_format_double(void* counter, double* value) {
  PDH_FMT_COUNTERVALUE formatted{};
  const PDH_STATUS status = pdh_library().format(counter, PDH_FMT_DOUBLE, nullptr, &formatted);
  if (status == ERROR_SUCCESS) {
    *value = formatted.doubleValue;
  }
  return status;
}

void system_remove_counter(void* counter) {
  pdh_library().remove_counter(counter);
}

void system_close_query(void* query) {
  pdh_library().close_query(query);
}

}  // namespace

const PdhCalls& system_pdh() {
  static const PdhCalls calls{system_open_query,    system_add_idle_counter, system_collect,
                              system_format_double, system_remove_counter,   system_close_query};
  return calls;
}

std::unique_ptr<IdleCounter> open_pdh_idle_counter(const PdhCalls& pdh) {
  void* query = nullptr;
  if (pdh.open_query(&query) != ERROR_SUCCESS) {
    return nullptr;
  }
  void* counter = nullptr;
  if (pdh.add_idle_counter(query, &counter) != ERROR_SUCCESS) {
    counter = nullptr;
  }
  return std::make_unique<PdhIdleCounter>(pdh, query, counter);
}

}  // namespace zyne::platform::win32

namespace zyne::platform {

std::unique_ptr<IdleCounter> open_idle_counter() {
  return win32::open_pdh_idle_counter(win32::system_pdh());
}

}  // namespace zyne::platform
