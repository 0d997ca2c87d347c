// The uploads as the scheme and the commands use them, with real workers
// and libpng reading the files back.
#include "pixels/uploads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/png_decode.hpp"

namespace korva::pixels {
namespace {

using toolbox::Status;

constexpr std::uint32_t kWidth = 37;  // odd: rows of 148 bytes
constexpr std::size_t kRow = kWidth * 4;

std::vector<std::uint8_t> rows(std::uint32_t first, std::uint32_t count) {
  std::vector<std::uint8_t> bytes(count * kRow);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t at = first * kRow + i;
    bytes[i] = at % 4 == 3 ? 255 : static_cast<std::uint8_t>((at * 2654435761u) >> 13);
  }
  return bytes;
}

// The answers a strip got, in order: "ok" or the failure text.
struct Answers {
  std::mutex mutex;
  std::vector<std::string> got;

  StripAnswer next() {
    return [this](Status status) {
      const std::lock_guard lock(mutex);
      got.push_back(status.ok() ? "ok" : status.error());
    };
  }
  std::vector<std::string> all() {
    const std::lock_guard lock(mutex);
    return got;
  }
};

// Waits until `count` answers have come (the workers answer some later).
void wait_for(Answers& answers, std::size_t count) {
  for (int i = 0; i < 2000 && answers.all().size() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(answers.all().size(), count);
}

StripAddress strip(std::uint32_t first_row, std::uint32_t height = 10, std::string name = "p") {
  return StripAddress{std::move(name), kWidth, height, first_row};
}

TEST(Uploads, StripsBecomeTheFileACommandTakes) {
  png::Workers workers(3);
  Uploads uploads(workers);
  Answers answers;
  for (const std::uint32_t first : {0u, 3u, 6u, 9u})
    uploads.receive(strip(first), rows(first, first == 9 ? 1 : 3), answers.next());
  wait_for(answers, 4);
  EXPECT_EQ(answers.all(), (std::vector<std::string>{"ok", "ok", "ok", "ok"}));
  auto file = uploads.take("p");
  ASSERT_TRUE(file.ok()) << file.error();
  const auto decoded = test::decode_png(file.value());
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, kWidth);
  EXPECT_EQ(decoded.height, 10u);
  EXPECT_TRUE(decoded.rgba == rows(0, 10));
  // Taken once.
  EXPECT_EQ(uploads.take("p").error(), "a imagem \"p\" não chegou ao Korva");
  EXPECT_EQ(uploads.pictures(), 0u);
}

TEST(Uploads, PicturesThatGoWrongFailOnceWithOneText) {
  struct Step {
    StripAddress address;
    std::uint32_t rows;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"a strip missing",
       {{strip(0), 3}, {strip(6), 3}},
       "a imagem chegou fora de ordem: esperava a linha 3, veio a 6"},
      {"strips swapped",
       {{strip(0), 3}, {strip(6), 3}, {strip(3), 3}},
       "a imagem chegou fora de ordem: esperava a linha 3, veio a 6"},
      {"no first strip",
       {{strip(4), 3}},
       "a imagem chegou fora de ordem: esperava a linha 0, veio a 4"},
      {"another size",
       {{strip(0), 3}, {StripAddress{"p", kWidth, 11, 3}, 3}},
       "uma faixa da imagem veio com outro tamanho: 37x11 em vez de 37x10"},
      {"rows past the bottom",
       {{strip(0), 8}, {strip(8), 3}},
       "uma faixa da imagem não tem linhas inteiras dentro dela (444 bytes a partir da linha 8)"},
      {"kept as RGB, then not",
       {{StripAddress{"p", kWidth, 10, 0, true}, 3}, {strip(3), 3}},
       "uma faixa da imagem veio com outro tamanho: 37x10 em vez de 37x10x3"},
      {"a strip after the last",
       {{strip(0), 10}, {strip(0), 1}},
       "a imagem chegou fora de ordem: esperava a linha 10, veio a 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    png::Workers workers(2);
    Uploads uploads(workers);
    Answers answers;
    for (const Step& step : c.steps)
      uploads.receive(step.address, rows(step.address.first_row, step.rows), answers.next());
    wait_for(answers, c.steps.size());
    const std::vector<std::string> got = answers.all();
    // The strip at fault gets the text (a picture's last strip is answered
    // by a worker, so the answers' order is not fixed).
    EXPECT_NE(std::find(got.begin(), got.end(), c.text), got.end());
    auto file = uploads.take("p");
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), c.text);
    EXPECT_EQ(uploads.pictures(), 0u);
  }
}

TEST(Uploads, APictureCutShortIsNoFileAndItsLateStripsStartNothing) {
  png::Workers workers(2);
  Uploads uploads(workers);
  Answers answers;
  uploads.receive(strip(0), rows(0, 3), answers.next());
  wait_for(answers, 1);
  EXPECT_EQ(uploads.take("p").error(), "a imagem chegou incompleta: 3 de 10 linhas");
  uploads.receive(strip(3), rows(3, 7), answers.next());
  wait_for(answers, 2);
  EXPECT_EQ(answers.all()[1], "a imagem chegou fora de ordem: esperava a linha 0, veio a 3");
}

TEST(Uploads, APageThatStopsSendingIsDroppedAfterTheIdleLimit) {
  png::Workers workers(1);
  Clock::time_point now{};
  Uploads uploads(workers, UploadLimits{.idle_limit = std::chrono::seconds(60)},
                  [&] { return now; });
  Answers answers;
  uploads.receive(strip(0), rows(0, 3), answers.next());
  wait_for(answers, 1);
  now += std::chrono::seconds(59);
  EXPECT_EQ(uploads.pictures(), 1u);
  uploads.receive(strip(3), rows(3, 3), answers.next());
  now += std::chrono::seconds(61);
  EXPECT_EQ(uploads.take("p").error(), "a imagem \"p\" não chegou ao Korva");
}

TEST(Uploads, AStripWaitsForItsAnswerWhileTheWorkersAreBehind) {
  png::Workers workers(1);
  Uploads uploads(workers, UploadLimits{.strips_waiting = 2});
  std::latch release(1);
  workers.post([&] { release.wait(); });  // the one worker is busy
  Answers answers;
  for (std::uint32_t first = 0; first < 8; first += 2)
    uploads.receive(strip(first), rows(first, 2), answers.next());
  // Two strips may wait for the worker; the page hears of no more.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(answers.all().size(), 1u);
  release.count_down();
  wait_for(answers, 4);
  uploads.receive(strip(8), rows(8, 2), answers.next());
  wait_for(answers, 5);
  EXPECT_TRUE(uploads.take("p").ok());
}

TEST(Uploads, TheLastStripIsAnsweredOnceTheFileIsMade) {
  png::Workers workers(1);
  Uploads uploads(workers);
  std::latch release(1);
  Answers answers;
  uploads.receive(strip(0, 4), rows(0, 2), answers.next());
  wait_for(answers, 1);
  workers.post([&] { release.wait(); });
  uploads.receive(strip(2, 4), rows(2, 2), answers.next());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(answers.all().size(), 1u) << "answered before its file was made";
  release.count_down();
  wait_for(answers, 2);
  EXPECT_EQ(answers.all()[1], "ok");
  const auto file = uploads.take("p");
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(test::decode_png(file.value()).rgba == rows(0, 4));
}

// A command that asks before the last strip's answer (the page would not)
// waits for the file, and the last strip is still answered.
TEST(Uploads, APictureTakenWhileItsFileIsBeingMadeIsWaitedFor) {
  png::Workers workers(1);
  Uploads uploads(workers);
  std::latch release(1);
  Answers answers;
  workers.post([&] { release.wait(); });
  uploads.receive(strip(0, 4), rows(0, 4), answers.next());
  std::vector<std::uint8_t> file;
  std::string error;
  std::thread taker([&] {
    auto taken = uploads.take("p");
    if (taken.ok())
      file = std::move(taken.value());
    else
      error = taken.error();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  release.count_down();
  taker.join();
  ASSERT_EQ(error, "");
  EXPECT_TRUE(test::decode_png(file).rgba == rows(0, 4));
  wait_for(answers, 1);
  EXPECT_EQ(answers.all()[0], "ok");
}

// A worker giving a strip its answer while the uploads go: they are gone only
// once it has, so that no answer comes to a page (or a caller) that has been
// told everything is over.
TEST(Uploads, NoAnswerComesOnceTheUploadsAreGone) {
  png::Workers workers(1);
  auto uploads = std::make_unique<Uploads>(workers, UploadLimits{.strips_waiting = 1});
  std::latch worker_busy(1);
  std::latch answering(1);
  std::latch answer_may_end(1);
  std::atomic<bool> answered{false};
  workers.post([&] { worker_busy.wait(); });
  // Behind the busy worker, the strip waits for its answer; the worker gives
  // it once the strip is compressed, and is held there.
  uploads->receive(strip(0), rows(0, 2), [&](Status) {
    answering.count_down();
    answer_may_end.wait();
    answered = true;
  });
  worker_busy.count_down();
  answering.wait();
  std::atomic<bool> gone{false};
  std::thread closing([&] {
    uploads.reset();
    gone = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(gone) << "the uploads went while an answer was still being given";
  answer_may_end.count_down();
  closing.join();
  EXPECT_TRUE(answered);
}

// A page whose web process ended takes with it every picture of its that no
// command has asked for: made or half sent, and the strip still waiting for
// the workers is told; a claimed one, and another page's, stay.
TEST(Uploads, APageThatEndsTakesItsUnclaimedPicturesWithIt) {
  constexpr Sender kPage = 1;
  constexpr Sender kOtherPage = 2;
  png::Workers workers(1);
  Uploads uploads(workers, UploadLimits{.strips_waiting = 1});
  Answers answers;
  // Made, and asked for by a command; made, and never asked for; another
  // page's, half sent.
  uploads.receive(strip(0, 2, "claimed"), rows(0, 2), answers.next(), kPage);
  uploads.receive(strip(0, 2, "made"), rows(0, 2), answers.next(), kPage);
  uploads.receive(strip(0, 10, "other"), rows(0, 3), answers.next(), kOtherPage);
  wait_for(answers, 3);
  uploads.claim("claimed");
  // Half sent, its strips waiting behind the busy worker.
  std::latch release(1);
  workers.post([&] { release.wait(); });
  uploads.receive(strip(0, 6, "half"), rows(0, 2), answers.next(), kPage);
  uploads.receive(strip(2, 6, "half"), rows(2, 2), answers.next(), kPage);
  wait_for(answers, 3);

  const std::vector<LostPicture> lost = uploads.drop_from(kPage);
  EXPECT_EQ(lost, (std::vector<LostPicture>{{kWidth, 6}, {kWidth, 2}}));
  wait_for(answers, 5);
  EXPECT_EQ(answers.all()[3], "a página parou de enviar a imagem");
  EXPECT_EQ(answers.all()[4], "a página parou de enviar a imagem");
  release.count_down();
  EXPECT_EQ(uploads.take("half").error(), "a imagem \"half\" não chegou ao Korva");
  EXPECT_EQ(uploads.take("made").error(), "a imagem \"made\" não chegou ao Korva");
  EXPECT_TRUE(uploads.take("claimed").ok());
  EXPECT_EQ(uploads.pictures(), 1u);  // the other page's
  EXPECT_TRUE(uploads.drop_from(kPage).empty());
}

TEST(Uploads, OnlySoManyPicturesAreOnTheirWayAtOnce) {
  png::Workers workers(1);
  Uploads uploads(workers, UploadLimits{.pictures = 2});
  Answers answers;
  for (const char* name : {"a", "b", "c"})
    uploads.receive(strip(0, 10, name), rows(0, 3), answers.next());
  wait_for(answers, 3);
  EXPECT_EQ(answers.all()[2], "há imagens demais a caminho do Korva");
  EXPECT_TRUE(uploads.take("a").error().find("incompleta") != std::string::npos);
  uploads.receive(strip(0, 10, "c"), rows(0, 3), answers.next());
  wait_for(answers, 4);
  EXPECT_EQ(answers.all()[3], "ok");
}

}  // namespace
}  // namespace korva::pixels
