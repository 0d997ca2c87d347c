#include "desktop/settle.hpp"

#include <thread>

#include "system/program.hpp"

namespace korva::desktop {

bool settles(const std::function<bool()>& check) {
  const auto deadline = std::chrono::steady_clock::now() + kSettleTime;
  while (true) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= deadline || system::programs_ending()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace korva::desktop
