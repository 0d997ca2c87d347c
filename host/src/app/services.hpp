// The services that painting and setting a picture run on (apply/apply.hpp),
// as the executable provides them: the off-screen renderer that paints, the
// application's own way of setting the desktop picture over the monitors as
// they are, what the desktop can do with several, the user's store; and for
// the command line also the desktop's style and today's date.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>

#include "apply/apply.hpp"
#include "cli/execute.hpp"
#include "offscreen/render.hpp"
#include "screens/monitors.hpp"
#include "shell/shell.hpp"

namespace korva::app {

// Paints: the command line's own hidden view, or the application's.
using Painter = std::function<offscreen::RenderOutcome(std::span<const offscreen::RenderJob> jobs)>;

// The monitors as the application's screen_info tells them (shell::Monitors);
// empty when none is known.
using MeasureMonitors = std::function<screens::Monitors()>;

// Painting with `painter`; setting the picture as the application's apply
// does, over `monitors`; the user's store at its place.
apply::PictureServices picture_services(Painter painter, MeasureMonitors monitors);

// The command line's: picture_services() and the desktop's style, today's
// date, the store, the clock and the output streams.
cli::Services command_line_services(Painter painter, MeasureMonitors monitors, std::ostream& out,
                                    std::ostream& err);

}  // namespace korva::app
