// Runs one piece of start-up work on its own thread with a given stack size
// and waits for it: the application context is built this way.
#pragma once

#include <cstddef>
#include <functional>

namespace korva::app {

inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// Runs `work` on a new thread with a `stack_bytes` stack and joins it. Ends the
// process with status 101 when the thread cannot be started ("unable to create
// thread with 8MiB stack: <system error>") or when `work` throws (a one-line
// message that the context panicked during creation).
void run_on_thread(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace korva::app
