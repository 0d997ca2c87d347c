/*
 * Keeps the rules of the store in memory and converts it to and from its JSON text. The record,
 * add and remove functions change a Kept that the caller owns, and hold its lists to one entry per
 * composition or monitor and to their limits. to_text writes the fields by hand and from_text
 * reads them back through simdjson, applying the same rules again because the text may have been
 * edited elsewhere. Both directions share the name tables below, so a new enum value needs its
 * name there. Nothing is locked or written to disk here.
 */
#include "keep/kept.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <utility>

#include "catalogue/share_code.hpp"
#include "language/translate.hpp"
#include "toolbox/json_text.hpp"

namespace korva::keep {
namespace {

using toolbox::Failure;
using toolbox::json_quote;

// The text form's version: a later one that this cannot read is refused
// (and so set aside) rather than half understood and written back.
constexpr std::int64_t kVersion = 1;

// Read in both directions, by value for writing and by name for reading. Renaming a string here
// makes entries in existing files unknown, and from_text then leaves them out.
constexpr std::array<std::pair<Spread, std::string_view>, 3> kSpreads = {
    {{Spread::each, "each"}, {Spread::span, "span"}, {Spread::monitor, "monitor"}}};
constexpr std::array<std::pair<AppliedBy, std::string_view>, 3> kAppliers = {
    {{AppliedBy::window, "window"}, {AppliedBy::command, "command"}, {AppliedBy::daily, "daily"}}};

// An unknown name gives nothing, and so does the empty string that a missing field leaves behind.
std::optional<AppliedBy> applier_named(std::string_view name) {
  for (const auto& [value, known] : kAppliers)
    if (known == name) return value;
  return std::nullopt;
}

// A string field, or nothing when missing; a field of another type fails.
simdjson::error_code string_field(simdjson::dom::object object, std::string_view key,
                                  std::string& out) {
  simdjson::dom::element value;
  // A missing key is a success that leaves `out` untouched, so an optional field such as "id"
  // keeps its empty default.
  if (object[key].get(value) != simdjson::SUCCESS) return simdjson::SUCCESS;
  std::string_view text;
  if (const auto error = value.get_string().get(text)) return error;
  out = std::string(text);
  return simdjson::SUCCESS;
}

// Nothing when the code is missing, is not a string or is refused by composition_of_code;
// from_text takes all three as damage.
std::optional<catalogue::Composition> composition_field(simdjson::dom::object object) {
  std::string_view code;
  if (object["code"].get_string().get(code) != simdjson::SUCCESS) return std::nullopt;
  return catalogue::composition_of_code(code);
}

// `why` names the part at fault, mostly its JSON key: damaged("history") ends in "(history)".
// KeepFile puts this text inside its notice about the file set aside, so it is a clause and not a
// sentence.
Failure damaged(std::string_view why) {
  // TRANSLATORS: what is wrong with the file of favourites and history.
  return Failure{language::fill(language::tr("o conteúdo não é o que o Korva grava (%s)"),
                                {std::string(why)})};
}

}  // namespace

std::string_view applier_name(AppliedBy by) {
  for (const auto& [value, name] : kAppliers)
    if (value == by) return name;
  // Reached only by a value outside the table. The name returned is still one that from_text
  // accepts, so the entry written can be read back.
  return "window";
}

std::string_view spread_name(Spread spread) {
  for (const auto& [value, name] : kSpreads)
    if (value == spread) return name;
  return "each";
}

std::optional<Spread> spread_named(std::string_view name) {
  for (const auto& [value, known] : kSpreads)
    if (known == name) return value;
  return std::nullopt;
}

// The pointer leads into kept.favourites, so it is good only until that list is next changed.
const Favourite* find_favourite(const Kept& kept, const catalogue::Composition& composition) {
  const auto found = std::ranges::find(kept.favourites, composition, &Favourite::composition);
  return found == kept.favourites.end() ? nullptr : &*found;
}

// The duplicate check comes before the limit, so marking a composition again succeeds even when
// all 500 places are taken. The id and date of the first marking stay.
toolbox::Status add_favourite(Kept& kept, Favourite favourite) {
  if (find_favourite(kept, favourite.composition) != nullptr) return toolbox::success();
  if (kept.favourites.size() >= kMaxFavourites) {
    return Failure{language::fill(
        language::tr("Já há %s favoritos, o máximo que o Korva guarda; remova algum antes de "
                     "marcar outro."),
        {std::to_string(kMaxFavourites)})};
  }
  kept.favourites.push_back(std::move(favourite));
  return toolbox::success();
}

bool remove_favourite(Kept& kept, const catalogue::Composition& composition) {
  return std::erase_if(kept.favourites, [&](const Favourite& favourite) {
           return favourite.composition == composition;
         }) > 0;
}

// The old entry is erased before the new one is appended, which keeps one entry per monitor and
// moves the monitor just set to the end of the list. The comparison needs shows.monitor, so the
// move has to come last.
void record_shown(Kept& kept, MonitorShows shows) {
  std::erase_if(kept.monitors, [&](const MonitorShows& kept_shows) {
    return kept_shows.monitor == shows.monitor;
  });
  kept.monitors.push_back(std::move(shows));
}

const MonitorShows* shown_on(const Kept& kept, std::string_view monitor) {
  const auto found = std::ranges::find(kept.monitors, monitor, &MonitorShows::monitor);
  return found == kept.monitors.end() ? nullptr : &*found;
}

// With 200 entries kept, the insert makes 201 and the resize drops the last one, which is the
// oldest because new ones enter at the front.
void record_applied(Kept& kept, Applied applied) {
  kept.history.insert(kept.history.begin(), std::move(applied));
  if (kept.history.size() > kMaxHistory) kept.history.resize(kMaxHistory);
}

// The second remainder keeps the index in range for days before 1970, as % keeps the sign of the
// left side: with 3 favourites, day 4 gives 1, while day -1 gives -1, then 2 after adding 3. The
// pick depends on the list's length, so adding or removing a favourite can change the one for the
// same day.
const Favourite* favourite_of_the_day(const Kept& kept, std::int64_t days) {
  if (kept.favourites.empty()) return nullptr;
  const auto count = static_cast<std::int64_t>(kept.favourites.size());
  return &kept.favourites[static_cast<std::size_t>(((days % count) + count) % count)];
}

// Strings that come from the store go through json_quote, which the hand-built JSON relies on to
// stay well formed. An empty id is left out, and from_text turns the missing key back into an
// empty one.
std::string to_text(const Kept& kept) {
  std::string text = "{\n  \"korva\": " + std::to_string(kVersion) + ",\n  \"favourites\": [";
  bool first = true;
  for (const Favourite& favourite : kept.favourites) {
    text += first ? "\n" : ",\n";
    first = false;
    text += "    {\"code\": " + json_quote(catalogue::share_code(favourite.composition));
    if (!favourite.id.empty()) text += ", \"id\": " + json_quote(favourite.id);
    text += ", \"added\": " + json_quote(favourite.added) + "}";
  }
  // `first` is still true when the loop wrote nothing, so an empty list closes at once as "[]";
  // otherwise the bracket goes on a line of its own.
  text += first ? "],\n  \"history\": [" : "\n  ],\n  \"history\": [";
  first = true;
  for (const Applied& applied : kept.history) {
    text += first ? "\n" : ",\n";
    first = false;
    text += "    {\"code\": " + json_quote(catalogue::share_code(applied.composition));
    if (!applied.id.empty()) text += ", \"id\": " + json_quote(applied.id);
    text += ", \"when\": " + json_quote(applied.when) +
            ", \"spread\": " + json_quote(spread_name(applied.spread));
    // The other spreads concern no single monitor, so the key is written for this one alone.
    if (applied.spread == Spread::monitor) text += ", \"monitor\": " + json_quote(applied.monitor);
    text += ", \"by\": " + json_quote(applier_name(applied.by)) + "}";
  }
  text += first ? "],\n" : "\n  ],\n";
  text += "  \"monitors\": [";
  first = true;
  for (const MonitorShows& shows : kept.monitors) {
    text += first ? "\n" : ",\n";
    first = false;
    const screens::Rect& f = shows.frame;
    text += "    {\"monitor\": " + json_quote(shows.monitor) +
            ", \"code\": " + json_quote(catalogue::share_code(shows.composition));
    if (!shows.id.empty()) text += ", \"id\": " + json_quote(shows.id);
    // The frame has no keys, so its order of x, y, width and height must match the positions that
    // from_text reads.
    text += ", \"spread\": " + json_quote(spread_name(shows.spread)) + ", \"frame\": [" +
            std::to_string(f.x) + ", " + std::to_string(f.y) + ", " + std::to_string(f.width) +
            ", " + std::to_string(f.height) + "], \"when\": " + json_quote(shows.when) + "}";
  }
  text += first ? "],\n" : "\n  ],\n";
  text += "  \"spread\": " + json_quote(spread_name(kept.spread_choice)) + ",\n";
  text += std::string("  \"daily\": {\"fromFavourites\": ") +
          (kept.daily_from_favourites ? "true" : "false") + "}\n}\n";
  return text;
}

// A wrong shape, a field of the wrong type or an unreadable code fails the whole text, which
// KeepFile's locked reading answers by setting the file aside. An unknown spread or applier name
// only costs its own entry. The favourites and history lists must be present, while "daily",
// "monitors" and "spread" may be missing and leave their defaults.
toolbox::Result<Kept> from_text(std::string_view text) {
  // The elements and string views below point into the parser's memory, so it must outlive them,
  // and what is kept is copied into std::string.
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  // simdjson may read a little past the end of its input; this copy supplies the padding it needs.
  const simdjson::padded_string padded(text);
  if (parser.parse(padded).get(root) != simdjson::SUCCESS) return damaged("JSON");
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) return damaged("{}");
  std::int64_t version = 0;
  if (object["korva"].get_int64().get(version) != simdjson::SUCCESS || version != kVersion)
    return damaged("korva");
  Kept kept;
  simdjson::dom::array favourites;
  if (object["favourites"].get_array().get(favourites) != simdjson::SUCCESS)
    return damaged("favourites");
  for (const simdjson::dom::element item : favourites) {
    simdjson::dom::object entry;
    if (item.get_object().get(entry) != simdjson::SUCCESS) return damaged("favourites");
    Favourite favourite;
    const auto composition = composition_field(entry);
    if (!composition) return damaged("code");
    favourite.composition = *composition;
    if (string_field(entry, "id", favourite.id) || string_field(entry, "added", favourite.added))
      return damaged("favourites");
    // Of two entries with the same composition the first stays, as in add_favourite. The limit is
    // applied at the end of the function by cutting the last ones, so a list that is too long is
    // shortened and not refused.
    if (find_favourite(kept, favourite.composition) == nullptr)
      kept.favourites.push_back(std::move(favourite));
  }
  simdjson::dom::array history;
  if (object["history"].get_array().get(history) != simdjson::SUCCESS) return damaged("history");
  for (const simdjson::dom::element item : history) {
    simdjson::dom::object entry;
    if (item.get_object().get(entry) != simdjson::SUCCESS) return damaged("history");
    Applied applied;
    // Checked before the names, so a bad code is damage even in an entry whose kind would be
    // skipped.
    const auto composition = composition_field(entry);
    if (!composition) return damaged("code");
    applied.composition = *composition;
    std::string spread;
    std::string by;
    if (string_field(entry, "id", applied.id) || string_field(entry, "when", applied.when) ||
        string_field(entry, "spread", spread) || string_field(entry, "monitor", applied.monitor) ||
        string_field(entry, "by", by))
      return damaged("history");
    const auto known_spread = spread_named(spread);
    const auto known_by = applier_named(by);
    if (!known_spread || !known_by) continue;  // a kind this version does not know
    applied.spread = *known_spread;
    applied.by = *known_by;
    // The file lists the newest first, so appending keeps the order and what falls past the limit
    // is the oldest. record_applied would turn the list round.
    if (kept.history.size() < kMaxHistory) kept.history.push_back(std::move(applied));
  }
  bool from_favourites = false;
  simdjson::dom::element daily;
  // Without "daily" the flag stays false. When it is there, it must be an object with a true or
  // false "fromFavourites".
  if (object["daily"].get(daily) == simdjson::SUCCESS &&
      daily["fromFavourites"].get_bool().get(from_favourites) != simdjson::SUCCESS)
    return damaged("daily");
  kept.daily_from_favourites = from_favourites;
  simdjson::dom::array monitors;
  // `daily` serves here as a spare element for the "monitors" value. A text without that key is
  // accepted and leaves the list empty.
  if (object["monitors"].get(daily) == simdjson::SUCCESS) {
    if (daily.get_array().get(monitors) != simdjson::SUCCESS) return damaged("monitors");
    for (const simdjson::dom::element item : monitors) {
      simdjson::dom::object entry;
      if (item.get_object().get(entry) != simdjson::SUCCESS) return damaged("monitors");
      MonitorShows shows;
      const auto composition = composition_field(entry);
      if (!composition) return damaged("code");
      shows.composition = *composition;
      std::string spread;
      if (string_field(entry, "monitor", shows.monitor) || string_field(entry, "id", shows.id) ||
          string_field(entry, "spread", spread) || string_field(entry, "when", shows.when))
        return damaged("monitors");
      simdjson::dom::array frame;
      std::array<std::int64_t, 4> sides{};
      std::size_t count = 0;
      if (entry["frame"].get_array().get(frame) != simdjson::SUCCESS) return damaged("monitors");
      for (const simdjson::dom::element side : frame) {
        // The count is tested before it is used as an index, so a fifth number fails instead of
        // landing past the array. The check after the loop catches fewer than four.
        if (count == sides.size() || side.get_int64().get(sides[count]) != simdjson::SUCCESS)
          return damaged("monitors");
        ++count;
      }
      if (count != sides.size()) return damaged("monitors");
      // Spread::monitor is no valid value here: an entry tells how a picture was painted on its
      // monitor, which is either each or span.
      const auto known_spread = spread_named(spread);
      if (shows.monitor.empty() || !known_spread || *known_spread == Spread::monitor)
        continue;  // a kind this version does not know
      shows.spread = *known_spread;
      shows.frame = screens::Rect{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                                  static_cast<int>(sides[2]), static_cast<int>(sides[3])};
      // Going through record_shown means that when a monitor is listed twice, the later entry
      // wins.
      record_shown(kept, std::move(shows));
    }
  }
  std::string choice;
  if (string_field(object, "spread", choice)) return damaged("spread");
  // A missing or unknown name leaves Spread::each, and so does "monitor", which says nothing about
  // covering several monitors.
  if (const auto known = spread_named(choice); known && *known != Spread::monitor)
    kept.spread_choice = *known;
  while (kept.favourites.size() > kMaxFavourites) kept.favourites.pop_back();
  return kept;
}

}  // namespace korva::keep
