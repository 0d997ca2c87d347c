// The services the command line's commands run on (cli/execute.hpp), as the
// executable provides them: the hidden web view that paints, the application's
// own way of setting the desktop picture, the desktop's style, today's date.
#pragma once

#include <functional>
#include <ostream>
#include <span>

#include "cli/execute.hpp"
#include "shell/render.hpp"

namespace korva::app {

using Painter = std::function<shell::RenderOutcome(std::span<const shell::RenderJob>)>;

// `painter` paints: the command line's own hidden view, or the application's.
cli::Services make_services(Painter painter, std::ostream& out, std::ostream& err);

}  // namespace korva::app
