// The services the command line's commands run on (cli/execute.hpp), as the
// executable provides them: the hidden web view that paints, the application's
// own way of setting the desktop picture, the desktop's style, today's date.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>

#include "cli/execute.hpp"
#include "shell/render.hpp"
#include "shell/shell.hpp"

namespace korva::app {

using Painter = std::function<shell::RenderOutcome(std::span<const shell::RenderJob>)>;

// The native size of the largest monitor, as the application's screen_info
// tells it (shell::Monitors); nothing when unknown.
using ScreenSize = std::function<std::optional<shell::PixelSize>()>;

// `painter` paints: the command line's own hidden view, or the application's.
// `screen_size` is the size apply paints at unless told otherwise (3840x2160
// when it answers nothing).
cli::Services make_services(Painter painter, ScreenSize screen_size, std::ostream& out,
                            std::ostream& err);

}  // namespace korva::app
