// The services that painting and setting a picture run on (apply/apply.hpp),
// as the executable provides them: the off-screen renderer that paints, the
// application's own way of setting the desktop picture, the screen's size;
// and for the command line also the desktop's style and today's date.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>

#include "apply/apply.hpp"
#include "cli/execute.hpp"
#include "offscreen/render.hpp"
#include "shell/shell.hpp"

namespace korva::app {

// Paints: the command line's own hidden view, or the application's.
using Painter = std::function<offscreen::RenderOutcome(std::span<const offscreen::RenderJob> jobs)>;

// The native size of the largest monitor, as the application's screen_info
// tells it (shell::Monitors); nothing when unknown.
using MeasureScreen = std::function<std::optional<toolbox::PixelSize>()>;

// Painting with `painter`; setting the picture as the application's apply
// does; `screen_size` for the size painted unless told otherwise.
apply::PictureServices picture_services(Painter painter, MeasureScreen screen_size);

// The command line's: picture_services() and the desktop's style, today's
// date, and the output streams.
cli::Services command_line_services(Painter painter, MeasureScreen screen_size, std::ostream& out,
                                    std::ostream& err);

}  // namespace korva::app
