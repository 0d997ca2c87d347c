// The favourites' and the history's rules, and their text form.
#include "keep/kept.hpp"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/share_code.hpp"

namespace korva::keep {
namespace {

using catalogue::Composition;

Favourite favourite(int seed, std::string id = "") {
  return Favourite{Composition{3, 6, seed, true}, std::move(id), "2027-01-04T15:00:00Z"};
}

TEST(Kept, FavouritesAreMarkedOnceAndBoundedWithAClearText) {
  Kept kept;
  ASSERT_TRUE(add_favourite(kept, favourite(1, "peaks-forest")).ok());
  ASSERT_TRUE(add_favourite(kept, favourite(1)).ok());  // the same composition again
  EXPECT_EQ(kept.favourites.size(), 1u);
  EXPECT_EQ(kept.favourites[0].id, "peaks-forest");
  for (std::size_t seed = 2; kept.favourites.size() < kMaxFavourites; ++seed)
    ASSERT_TRUE(add_favourite(kept, favourite(static_cast<int>(seed))).ok());
  const auto past = add_favourite(kept, favourite(100000));
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(
      past.error(),
      "Já há 500 favoritos, o máximo que o Korva guarda; remova algum antes de marcar outro.");
  EXPECT_TRUE(remove_favourite(kept, Composition{3, 6, 1, true}));
  EXPECT_FALSE(remove_favourite(kept, Composition{3, 6, 1, true}));
  EXPECT_EQ(find_favourite(kept, Composition{3, 6, 1, true}), nullptr);
  EXPECT_TRUE(add_favourite(kept, favourite(100000)).ok());
}

TEST(Kept, TheHistoryKeepsTheNewestFirst) {
  Kept kept;
  for (int i = 0; i < static_cast<int>(kMaxHistory) + 5; ++i)
    record_applied(
        kept, Applied{Composition{0, 0, i, false}, "", "t", Spread::each, "", AppliedBy::command});
  ASSERT_EQ(kept.history.size(), kMaxHistory);
  EXPECT_EQ(kept.history.front().composition.seed, static_cast<int>(kMaxHistory) + 4);
  EXPECT_EQ(kept.history.back().composition.seed, 5);
}

TEST(Kept, TheFavouriteOfTheDayTakesEachInTurn) {
  Kept kept;
  EXPECT_EQ(favourite_of_the_day(kept, 20000), nullptr);
  for (int seed = 0; seed < 3; ++seed) ASSERT_TRUE(add_favourite(kept, favourite(seed)).ok());
  for (const auto& [days, seed] :
       {std::pair{20454, 0}, {20455, 1}, {20456, 2}, {20457, 0}, {-1, 2}})
    EXPECT_EQ(favourite_of_the_day(kept, days)->composition.seed, seed) << days;
}

TEST(Kept, ItsTextHoldsEverythingThereAndBack) {
  Kept kept;
  kept.daily_from_favourites = true;
  ASSERT_TRUE(add_favourite(kept, favourite(48213, "")).ok());
  ASSERT_TRUE(add_favourite(kept, Favourite{Composition{0, 2, 1207, false}, "hills-stone-d",
                                            "2027-01-02T10:00:00Z"})
                  .ok());
  record_applied(kept, Applied{Composition{5, 13, 2147483647, true}, "", "2027-01-03T08:00:00Z",
                               Spread::monitor, "HDMI-1 \"left\"", AppliedBy::daily});
  record_applied(kept, Applied{Composition{1, 1, 7, false}, "wave-x", "2027-01-04T08:00:00Z",
                               Spread::span, "", AppliedBy::window});
  record_shown(kept, MonitorShows{"HDMI-1", Composition{2, 3, 4, true}, "", Spread::each,
                                  screens::Rect{0, 0, 2560, 1440}, "2027-01-04T08:00:00Z"});
  record_shown(kept, MonitorShows{"DP-2", Composition{2, 3, 4, true}, "dunes-x", Spread::span,
                                  screens::Rect{-1080, 0, 3640, 1920}, "2027-01-04T08:00:00Z"});
  // A monitor set again holds only what it shows now.
  record_shown(kept, MonitorShows{"HDMI-1", Composition{4, 5, 6, false}, "", Spread::each,
                                  screens::Rect{0, 0, 2560, 1440}, "2027-01-04T09:00:00Z"});
  kept.spread_choice = Spread::span;
  const auto back = from_text(to_text(kept));
  ASSERT_TRUE(back.ok()) << back.error();
  const Kept& read = back.value();
  ASSERT_EQ(read.monitors.size(), 2u);
  EXPECT_EQ(shown_on(read, "HDMI-1")->composition, (Composition{4, 5, 6, false}));
  EXPECT_EQ(shown_on(read, "DP-2")->frame, (screens::Rect{-1080, 0, 3640, 1920}));
  EXPECT_EQ(shown_on(read, "DP-2")->spread, Spread::span);
  EXPECT_EQ(shown_on(read, "DP-2")->id, "dunes-x");
  EXPECT_EQ(shown_on(read, "eDP-1"), nullptr);
  EXPECT_EQ(read.spread_choice, Spread::span);
  EXPECT_TRUE(read.daily_from_favourites);
  ASSERT_EQ(read.favourites.size(), 2u);
  EXPECT_EQ(read.favourites[0].composition, kept.favourites[0].composition);
  EXPECT_EQ(read.favourites[1].id, "hills-stone-d");
  EXPECT_EQ(read.favourites[1].added, "2027-01-02T10:00:00Z");
  ASSERT_EQ(read.history.size(), 2u);
  EXPECT_EQ(read.history[0].spread, Spread::span);
  EXPECT_EQ(read.history[1].monitor, "HDMI-1 \"left\"");
  EXPECT_EQ(read.history[1].by, AppliedBy::daily);
  EXPECT_EQ(read.history[1].composition.seed, 2147483647);
  EXPECT_EQ(to_text(read), to_text(kept));
  // An empty store's text reads back empty.
  const auto empty = from_text(to_text(Kept{}));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().favourites.empty());
}

TEST(Kept, AnythingElseIsRefused) {
  const std::string code = catalogue::share_code(Composition{3, 6, 1, true});
  const std::string cases[] = {
      "",
      "not json",
      "[]",
      R"({"favourites":[],"history":[]})",            // no version
      R"({"korva":2,"favourites":[],"history":[]})",  // a later version
      R"({"korva":1,"history":[]})",
      R"({"korva":1,"favourites":{},"history":[]})",
      R"({"korva":1,"favourites":[{"code":"AAA-AAA-AAA"}],"history":[]})",  // no code
      R"({"korva":1,"favourites":[{"id":"x"}],"history":[]})",
      R"({"korva":1,"favourites":[{"code":")" + code + R"(","id":7}],"history":[]})",
      R"({"korva":1,"favourites":[],"history":[{"code":")" + code + R"(","when":1}]})",
      R"({"korva":1,"favourites":[],"history":[],"daily":{"fromFavourites":"yes"}})",
      R"({"korva":1,"favourites":[],"history":[],"monitors":{}})",
      R"({"korva":1,"favourites":[],"history":[],"monitors":[{"monitor":"A","code":")" + code +
          R"(","spread":"each","frame":[0,0,1]}]})",
  };
  for (const std::string& text : cases) {
    const auto read = from_text(text);
    EXPECT_FALSE(read.ok()) << text;
    if (!read.ok()) {
      EXPECT_TRUE(read.error().starts_with("o conteúdo não é")) << read.error();
    }
  }
  // A history entry of a kind this version does not know is left out.
  const auto later = from_text(R"({"korva":1,"favourites":[],"history":[{"code":")" + code +
                               R"(","spread":"sideways","by":"window"}]})");
  ASSERT_TRUE(later.ok()) << later.error();
  EXPECT_TRUE(later.value().history.empty());
}

}  // namespace
}  // namespace korva::keep
