// What to paint for the desktop, and where each picture goes: the plan of an
// apply over the monitors as they are. The pages (js/handover.js) and the
// off-screen renderer paint a plan's canvases with the engine, hand over the
// rectangles it names as picture files, and set_wallpaper gives each file to
// the monitors the plan says. One monitor, or a size given, is one picture
// for every monitor, exactly as before there were several.
//
//   each  + a desktop that sets monitors apart: one canvas per monitor size,
//           the composition painted at that size; each monitor gets its size's file.
//   each  + a desktop that takes one picture for the layout: one canvas of
//           the layout, each monitor's painting at its place; spanned.
//   span  : one canvas of the layout with one painting over all of it; cut
//           into one file per monitor where the desktop sets them apart,
//           spanned whole where it does not.
//   monitor NAME: that monitor's picture; on a desktop that takes one picture
//           for the layout, the others are painted back in from what Korva
//           remembers they show (a monitor it never set gets the new one).
//
// The layout's canvas is its bounding box at the highest scale of its
// monitors (a monitor at a lower scale gets more pixels than it shows, which
// its desktop scales down), each monitor's rectangle at its place; one that
// would pass screens::kMostPicturePixels is painted at the largest scale
// within them instead.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "keep/kept.hpp"
#include "screens/monitors.hpp"
#include "toolbox/pixel_size.hpp"
#include "toolbox/result.hpp"

namespace korva::apply {

// One painting of a composition on a canvas: painted over `frame`, as if the
// canvas were a picture of the frame's size, and kept only inside `clip`.
struct Piece {
  catalogue::Composition composition;
  screens::Rect frame;
  screens::Rect clip;

  friend bool operator==(const Piece&, const Piece&) = default;
};

// A rectangle of a canvas handed over as one picture file.
struct Handed {
  screens::Rect area;
  std::string file_name;
  bool dark = false;  // the dark-style half of a pair
  // The monitors it is given to; empty: the whole desktop (every, span).
  std::vector<std::string> monitors;

  friend bool operator==(const Handed&, const Handed&) = default;
};

struct Canvas {
  toolbox::PixelSize size;
  std::vector<Piece> pieces;
  std::vector<Handed> handed;

  friend bool operator==(const Canvas&, const Canvas&) = default;
};

// How the files go to the desktop (desktop::Placement::Kind).
enum class Placing {
  every,  // one picture that every monitor shows whole
  each,   // each named monitor its own file; the others keep theirs
  span,   // one picture over the whole layout
};

struct Plan {
  screens::Spread spread = screens::Spread::each;
  std::string monitor;  // Spread::monitor's
  Placing placing = Placing::every;
  std::vector<Canvas> canvases;
  // What each monitor shows once it is set, for the memory (kept.hpp); the
  // composition is the light one of a pair, `when` left for the caller.
  std::vector<keep::MonitorShows> shown;
};

enum class Variants {
  one,             // the composition as it is
  light_and_dark,  // its light and its dark variant, for the desktop's two styles
};

struct PlanRequest {
  catalogue::Composition composition;
  std::string id;  // the catalogue entry, or empty
  std::string
      file_name;  // the one picture's name ("korva-wave-toxic.png"); the others are made from it
  screens::Spread spread = screens::Spread::each;
  std::string monitor;  // for Spread::monitor
  Variants variants = Variants::one;
  // One picture of this size for every monitor (`korva apply --size`).
  std::optional<toolbox::PixelSize> size;
  // The desktop sets monitors apart but paints them all each time (feh's
  // root window): one monitor alone is then set as on a desktop that takes
  // one picture, the others painted back in.
  bool repaints_every_monitor = false;
};

// The plan for `request` over `monitors` on a desktop that can do
// `spreading`, with `shown` what Korva remembers each monitor shows. Fails
// with a text for the user: an unknown monitor (the text names those there
// are), one monitor or a span where the desktop takes one picture for all.
[[nodiscard]] toolbox::Result<Plan> plan_pictures(const PlanRequest& request,
                                                  const screens::Monitors& monitors,
                                                  screens::Spreading spreading,
                                                  std::span<const keep::MonitorShows> shown);

// The size of one picture over the whole layout of `monitors` (the span's
// canvas): its box at the highest scale, within the largest picture.
[[nodiscard]] toolbox::PixelSize span_size(const screens::Monitors& monitors);

// The files a plan hands over, in order: canvas by canvas, each canvas's
// handed rectangles in order.
[[nodiscard]] std::vector<const Handed*> handed_files(const Plan& plan);

// `name` with `suffix` before its ".png" ("korva-a.png", "-span" →
// "korva-a-span.png"), or at its end without one.
[[nodiscard]] std::string with_suffix(std::string_view name, std::string_view suffix);

// The light file's name with catalogue::kDarkSuffix ("-d") before ".png":
// the dark picture of a pair.
[[nodiscard]] std::string dark_file_name(std::string_view light_file_name);

// A monitor's name as a part of a file name: letters, digits, "-" and "_"
// kept, anything else "_".
[[nodiscard]] std::string file_safe(std::string_view monitor);

}  // namespace korva::apply
