// Waiting for a desktop to store or show what its tool handed it, for the
// desktops whose tool returns before that (pcmanfm writes its settings file,
// sway starts swaybg).
#pragma once

#include <chrono>
#include <functional>

namespace korva::desktop {

// Measured well under a second here.
inline constexpr std::chrono::milliseconds kSettleTime{3'000};

// Retries `check` until it holds, kSettleTime has gone by, or Korva is ending.
bool settles(const std::function<bool()>& check);

}  // namespace korva::desktop
