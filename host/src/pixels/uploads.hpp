// The pictures the pages are handing over, strip by strip (strip_address.hpp),
// each encoded as it arrives (png::StripEncoder) until a command takes its
// file. Strips come from the scheme's requests, on the thread that serves
// them; the commands take files from their own threads.
//
// A strip is answered once, through the function given with it, from any
// thread: at once while few of its picture's strips wait for the workers, or
// later when one of them is done, so that neither the page nor this side ever
// holds more than a few strips; the last strip only once the whole file is
// made (or has failed), so that a page which has its last answer knows the
// file is there to take. A picture that goes wrong (a strip out of order or
// of the wrong size, another size than its first strip's) fails once: that
// strip's answer and every later one, and the command that asks for it, get
// the one text. A picture that gets no strip for `idle_limit` is dropped, and
// so is every picture of a page whose process has ended that no command has
// asked for yet (drop_from).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pixels/strip_address.hpp"
#include "png/encoder.hpp"
#include "png/workers.hpp"
#include "toolbox/result.hpp"

namespace korva::pixels {

using Clock = std::chrono::steady_clock;
using StripAnswer = std::function<void(toolbox::Status)>;

// The page a strip comes from (the scheme passes its web view as a number),
// so that its pictures can go with it. 0: not told.
using Sender = std::uintptr_t;

// A picture that went with its page before any command asked for it.
struct LostPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const LostPicture&) const = default;
};

struct UploadLimits {
  std::size_t pictures = 8;        // pictures on their way at once
  std::size_t strips_waiting = 0;  // a picture's strips in the workers' hands; 0: workers + 2
  Clock::duration idle_limit = std::chrono::seconds(60);
};

class Uploads {
 public:
  explicit Uploads(png::Workers& workers, UploadLimits limits = {},
                   std::function<Clock::time_point()> now = Clock::now);
  Uploads(const Uploads&) = delete;
  Uploads& operator=(const Uploads&) = delete;
  // Every strip still waiting is answered, as a page that stopped sending;
  // no answer comes once this has returned.
  ~Uploads();

  // One strip of `address.picture` from `sender`: the first (row 0) of a name
  // not on its way starts that picture.
  void receive(const StripAddress& address, std::vector<std::uint8_t> rgba, StripAnswer answer,
               Sender sender = 0);

  // A command has asked for `picture` and takes it later from its own
  // thread: it stays when its page goes. Nothing for a name not on its way.
  void claim(std::string_view picture);

  // The page `sender` is gone (its web process ended): each of its pictures
  // that no command has claimed goes, made or not, and each of its strips
  // still waiting is answered with the failure. Returns their sizes.
  std::vector<LostPicture> drop_from(Sender sender);

  // The file of `picture`, once: made, or the text of what went wrong. A
  // picture still being finished is waited for.
  toolbox::Result<std::vector<std::uint8_t>> take(std::string_view picture);

  // Pictures on their way or waiting to be taken.
  [[nodiscard]] std::size_t pictures() const;

 private:
  struct Upload;
  struct State;
  using Answers = std::vector<std::pair<StripAnswer, toolbox::Status>>;

  // The workers call back with the state and the upload, held weakly: a
  // registry or a picture gone meanwhile is done with quietly.
  static void strip_done(const std::shared_ptr<State>& state,
                         const std::shared_ptr<Upload>& upload);
  static void drop_idle(State& state, Clock::time_point now, Answers& answers);
  static void answer_all(Upload& upload, const std::string& text, Answers& answers);

  png::Workers& workers_;
  std::shared_ptr<State> state_;
};

// The process's pictures from the pages: the window's and the hidden views'
// scheme feed it, the commands take from it.
Uploads& page_pictures();

}  // namespace korva::pixels
