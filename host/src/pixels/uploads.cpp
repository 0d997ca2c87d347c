#include "pixels/uploads.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "language/translate.hpp"

namespace korva::pixels {
namespace {

using toolbox::Failure;
using toolbox::Result;
using toolbox::Status;

constexpr const char* kTooMany = language::N_("há imagens demais a caminho do Korva");
constexpr const char* kStopped = language::N_("a página parou de enviar a imagem");

Status failed(const std::string& text) { return Status(Failure{text}); }

std::string size_text(std::uint32_t width, std::uint32_t height, bool opaque) {
  return std::to_string(width) + "x" + std::to_string(height) + (opaque ? "x3" : "");
}

}  // namespace

struct Uploads::Upload {
  Sender sender = 0;
  bool claimed = false;  // a command will take it
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool opaque = false;
  std::unique_ptr<png::StripEncoder> encoder;
  Clock::time_point last_strip;
  std::vector<StripAnswer> waiting;  // strips answered when the workers have room
  StripAnswer last_answer;           // the last strip's, answered with the file
  bool finishing = false;
  std::optional<Result<std::vector<std::uint8_t>>> file;
  std::string failure;
};

// Every strip of `upload` still waiting for its answer gets `text`: the
// upload goes.
void Uploads::answer_all(Upload& upload, const std::string& text, Answers& answers) {
  for (StripAnswer& answer : upload.waiting) answers.emplace_back(std::move(answer), failed(text));
  upload.waiting.clear();
  if (upload.last_answer) answers.emplace_back(std::move(upload.last_answer), failed(text));
  upload.last_answer = nullptr;
}

struct Uploads::State {
  UploadLimits limits;
  std::function<Clock::time_point()> now;
  std::mutex mutex;
  std::condition_variable finished;  // a file made, or a worker done answering
  std::map<std::string, std::shared_ptr<Upload>, std::less<>> uploads;
  std::size_t workers_answering = 0;  // strip_done calls under way
};

Uploads::Uploads(png::Workers& workers, UploadLimits limits, std::function<Clock::time_point()> now)
    : workers_(workers), state_(std::make_shared<State>()) {
  state_->limits = limits;
  state_->now = std::move(now);
  // One strip for each worker, one waiting for the first free worker and one
  // on its way: the page reads its next strip meanwhile.
  if (state_->limits.strips_waiting == 0) state_->limits.strips_waiting = workers_.size() + 2;
}

Uploads::~Uploads() {
  Answers answers;
  {
    const std::lock_guard lock(state_->mutex);
    for (auto& [name, upload] : state_->uploads) {
      answer_all(*upload, language::tr(kStopped), answers);
      upload->encoder.reset();
    }
    state_->uploads.clear();
  }
  for (auto& [answer, status] : answers) answer(std::move(status));
  // A worker may be giving answers it took before: they are given before
  // this returns, so that none comes after the uploads are gone.
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [this] { return state_->workers_answering == 0; });
}

std::size_t Uploads::pictures() const {
  const std::lock_guard lock(state_->mutex);
  return state_->uploads.size();
}

void Uploads::drop_idle(State& state, Clock::time_point now, Answers& answers) {
  for (auto it = state.uploads.begin(); it != state.uploads.end();) {
    Upload& upload = *it->second;
    if (!upload.finishing && now - upload.last_strip > state.limits.idle_limit) {
      answer_all(upload, language::tr(kStopped), answers);
      it = state.uploads.erase(it);
    } else {
      ++it;
    }
  }
}

void Uploads::receive(const StripAddress& address, std::vector<std::uint8_t> rgba,
                      StripAnswer answer, Sender sender) {
  Answers answers;
  {
    const std::lock_guard lock(state_->mutex);
    const Clock::time_point now = state_->now();
    drop_idle(*state_, now, answers);
    auto found = state_->uploads.find(address.picture);
    if (found == state_->uploads.end()) {
      if (state_->uploads.size() >= state_->limits.pictures) {
        answers.emplace_back(std::move(answer), failed(language::tr(kTooMany)));
      } else {
        auto upload = std::make_shared<Upload>();
        upload->sender = sender;
        upload->width = address.width;
        upload->height = address.height;
        upload->opaque = address.opaque;
        std::weak_ptr<Upload> weak_upload = upload;
        std::weak_ptr<State> weak_state = state_;
        upload->encoder = std::make_unique<png::StripEncoder>(
            workers_, address.width, address.height, png::kChosenCompression,
            [weak_state, weak_upload] {
              auto state = weak_state.lock();
              auto alive = weak_upload.lock();
              if (state && alive) strip_done(state, alive);
            },
            address.opaque ? png::Layout::rgb : png::Layout::rgba);
        found = state_->uploads.emplace(address.picture, std::move(upload)).first;
      }
    }
    if (found != state_->uploads.end()) {
      Upload& upload = *found->second;
      upload.last_strip = now;
      if (upload.failure.empty() &&
          (address.width != upload.width || address.height != upload.height ||
           address.opaque != upload.opaque))
        upload.failure = language::fill(
            language::tr("uma faixa da imagem veio com outro tamanho: %1$s em vez de %2$s"),
            {size_text(address.width, address.height, address.opaque),
             size_text(upload.width, upload.height, upload.opaque)});
      if (upload.failure.empty() && !upload.encoder) {
        // Its rows have all come: the encoder has gone to make the file.
        upload.failure = language::fill(
            language::tr("a imagem chegou fora de ordem: esperava a linha %1$s, veio a %2$s"),
            {std::to_string(upload.height), std::to_string(address.first_row)});
      }
      if (upload.failure.empty()) {
        Status added = upload.encoder->add(address.first_row, std::move(rgba));
        if (!added.ok()) upload.failure = added.error();
      }
      if (!upload.failure.empty()) {
        answers.emplace_back(std::move(answer), failed(upload.failure));
      } else if (upload.encoder->complete()) {
        upload.last_answer = std::move(answer);
      } else if (upload.encoder->in_flight() < state_->limits.strips_waiting) {
        answers.emplace_back(std::move(answer), toolbox::success());
      } else {
        upload.waiting.push_back(std::move(answer));
      }
    }
  }
  for (auto& [reply, status] : answers) reply(std::move(status));
}

void Uploads::strip_done(const std::shared_ptr<State>& state,
                         const std::shared_ptr<Upload>& upload) {
  Answers answers;
  std::unique_ptr<png::StripEncoder> done;
  {
    const std::lock_guard lock(state->mutex);
    if (!upload->encoder) return;
    ++state->workers_answering;
    const std::size_t in_flight = upload->encoder->in_flight();
    const std::size_t limit = state->limits.strips_waiting;
    std::size_t room = in_flight < limit ? limit - in_flight : 0;
    while (room > 0 && !upload->waiting.empty()) {
      answers.emplace_back(std::move(upload->waiting.front()), toolbox::success());
      upload->waiting.erase(upload->waiting.begin());
      --room;
    }
    if (upload->encoder->complete() && in_flight == 0 && !upload->finishing && !upload->file) {
      upload->finishing = true;
      done = std::move(upload->encoder);
    }
  }
  if (done) {
    // Every strip is compressed: this only joins them.
    Result<std::vector<std::uint8_t>> file = done->finish();
    done.reset();
    const std::lock_guard lock(state->mutex);
    if (upload->last_answer) {
      Status status = file.ok() ? toolbox::success() : failed(file.error());
      answers.emplace_back(std::move(upload->last_answer), std::move(status));
    }
    if (!file.ok() && upload->failure.empty()) upload->failure = file.error();
    upload->file = std::move(file);
    upload->finishing = false;
    upload->last_strip = state->now();
  }
  for (auto& [reply, status] : answers) reply(std::move(status));
  {
    const std::lock_guard lock(state->mutex);
    --state->workers_answering;
  }
  state->finished.notify_all();
}

void Uploads::claim(std::string_view picture) {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->uploads.find(picture);
  if (found != state_->uploads.end()) found->second->claimed = true;
}

std::vector<LostPicture> Uploads::drop_from(Sender sender) {
  Answers answers;
  std::vector<LostPicture> lost;
  {
    const std::lock_guard lock(state_->mutex);
    for (auto it = state_->uploads.begin(); it != state_->uploads.end();) {
      Upload& upload = *it->second;
      if (upload.sender != sender || upload.claimed) {
        ++it;
        continue;
      }
      lost.push_back(LostPicture{upload.width, upload.height});
      answer_all(upload, language::tr(kStopped), answers);
      // A worker still compressing one of its strips finds it gone.
      upload.encoder.reset();
      it = state_->uploads.erase(it);
    }
  }
  for (auto& [answer, status] : answers) answer(std::move(status));
  return lost;
}

Result<std::vector<std::uint8_t>> Uploads::take(std::string_view picture) {
  Answers answers;
  std::optional<Result<std::vector<std::uint8_t>>> taken;
  {
    std::unique_lock lock(state_->mutex);
    drop_idle(*state_, state_->now(), answers);
    auto found = state_->uploads.find(picture);
    if (found == state_->uploads.end()) {
      taken =
          Failure{language::fill(language::tr("a imagem \"%s\" não chegou ao Korva"), {picture})};
    } else {
      std::shared_ptr<Upload> upload = found->second;
      // A picture whose rows have all come is waited for until its file is made.
      state_->finished.wait(lock, [&] {
        if (upload->finishing) return false;
        if (upload->file || !upload->failure.empty()) return true;
        return !(upload->encoder && upload->encoder->complete());
      });
      if (!upload->failure.empty()) {
        taken = Failure{upload->failure};
      } else if (upload->file) {
        taken = std::move(*upload->file);
      } else {
        taken = Failure{language::fill(
            language::tr("a imagem chegou incompleta: %1$s de %2$s linhas"),
            {std::to_string(upload->encoder->rows()), std::to_string(upload->height)})};
      }
      if (!taken->ok()) answer_all(*upload, taken->error(), answers);
      // The wait let go of the lock: the entry is looked up again.
      const auto again = state_->uploads.find(picture);
      if (again != state_->uploads.end() && again->second == upload) state_->uploads.erase(again);
    }
  }
  for (auto& [reply, status] : answers) reply(std::move(status));
  return std::move(*taken);
}

Uploads& page_pictures() {
  static Uploads uploads(png::shared_workers());
  return uploads;
}

}  // namespace korva::pixels
