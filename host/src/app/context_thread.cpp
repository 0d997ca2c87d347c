#include "app/context_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "system/error_text.hpp"

namespace korva::app {
namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fputs(("korva: " + message + "\n").c_str(), stderr);
  std::_Exit(101);
}

// One line: a message with line breaks would read as several failures.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

void* thread_main(void* argument) {
  const auto& work = *static_cast<const std::function<void()>*>(argument);
  try {
    work();
  } catch (const std::exception& error) {
    fail("the application context panicked during creation: " + one_line(error.what()));
  } catch (...) {
    fail("the application context panicked during creation");
  }
  return nullptr;
}

std::string stack_label(std::size_t bytes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + "MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace

void run_on_thread(std::size_t stack_bytes, const std::function<void()>& work) {
  const std::string failure = "unable to create thread with " + stack_label(stack_bytes) + " stack: ";
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0)
    fail(failure + system::system_error_text(error));
  pthread_t thread{};
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (error == 0) error = pthread_create(&thread, &attributes, thread_main, const_cast<std::function<void()>*>(&work));
  pthread_attr_destroy(&attributes);
  if (error != 0) fail(failure + system::system_error_text(error));
  if (const int joined = pthread_join(thread, nullptr); joined != 0)
    fail("unable to join the context thread: " + system::system_error_text(joined));
}

}  // namespace korva::app
