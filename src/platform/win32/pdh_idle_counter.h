#pragma once

// The processor idle counter over PDH, with the PDH calls handed in so that tests can make each
// of them fail (Wine's PDH succeeds at everything and always reads 0).

#include <memory>

#include "platform/platform.h"

namespace zyne::platform::win32 {

// The PDH calls the counter makes, in the shapes of pdh.h with its handles as opaque pointers.
struct PdhCalls {
  long (*open_query)(void** query);
  long (*add_idle_counter)(void* query, void** counter);  // the English "% Idle Time" path
  long (*collect)(void* query);
  long (*format_double)(void* counter, double* value);
  void (*remove_counter)(void* counter);
  void (*close_query)(void* query);
};

// The system's PDH.
const PdhCalls& system_pdh();

// Opens a query and adds "\Processor(_Total)\% Idle Time" to it. Nothing when the query cannot be
// opened. When the counter cannot be added the counter still opens, collects nothing and answers
// 100 % idle, so the load stays at its initial 0. When a value cannot be formatted it answers
// nothing (the caller counts that as 0 % idle). Closes the query when destroyed.
std::unique_ptr<IdleCounter> open_pdh_idle_counter(const PdhCalls& pdh);

}  // namespace zyne::platform::win32
