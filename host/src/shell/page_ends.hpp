// What the window does when the web process that shows its page ends (a
// crash, or the out-of-memory killer, which picks the largest process: the
// one painting a large picture). The page is loaded again at once, unless its
// process ended once already in the minute before: then the window waits for
// the user's word, so that a page that ends its process whenever it loads
// cannot keep the window loading it. No toolkit: unit-tested without a display.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace korva::shell {

// Why the process ended, as far as the engine can tell (a process killed by
// the system reads as crashed).
enum class PageEndCause { crashed, memory_limit };

enum class AfterPageEnd { load_again, wait_for_user };

// An end sooner than this after the one before waits for the user.
inline constexpr std::chrono::seconds kRepeatedEndWindow{60};

class PageEnds {
 public:
  using Clock = std::chrono::steady_clock;

  // The page's process ended at `now`.
  AfterPageEnd ended(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_end_;
};

// The window's notice: that the page stopped, why, and what became of it.
std::string page_end_text(PageEndCause cause, AfterPageEnd after);
// A picture of width x height pixels that the page was handing over when it
// stopped, gone with it.
std::string lost_picture_text(std::uint32_t width, std::uint32_t height);
// The notice's button when the window waits for the user.
std::string load_again_label();

}  // namespace korva::shell
