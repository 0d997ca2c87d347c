// kept and favourite as the pages call them, through the command handler, in
// a child whose XDG_DATA_HOME is a temporary folder: the answers' JSON, what
// another writer left in the file, a damaged file's notice once, a file that
// cannot be read, the refusals and the bound on favourites.
#include "commands/keep_commands.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/share_code.hpp"
#include "commands/dispatch.hpp"
#include "support/child.hpp"
#include "support/files.hpp"
#include "support/recording_reply.hpp"
#include "support/temp_folder.hpp"

namespace korva::commands {
namespace {

using catalogue::Composition;
using testing::in_child;
using testing::set_env;

using Calls = std::vector<std::pair<std::string, std::string>>;

toolbox::Status never_called(const DesktopPicture&) {
  return toolbox::Failure{"the setter must not run"};
}

// The answers to `calls`, one line each, as the handler gives them in a child
// whose XDG_DATA_HOME is `data`; the times in them as "T".
std::string answers(const std::string& data, const Calls& calls) {
  const std::string lines = in_child([&] {
    set_env("XDG_DATA_HOME", data.c_str());
    std::string out;
    for (const auto& [command, args] : calls) {
      bridge::Invocation call{command, args};
      testing::RecordingReply reply;
      out += handle(call, reply, never_called) ? reply.only() : "not taken";
      out += '\n';
    }
    return out;
  });
  static const std::regex kTime(R"("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")");
  return std::regex_replace(lines, kTime, "\"T\"");
}

const Composition kPeaksForest = catalogue::find_wallpaper("peaks-forest")->composition;
const Composition kCreation{3, 6, 48213, true};
const std::string kPeaksCode = catalogue::share_code(kPeaksForest);
const std::string kCreationCode = catalogue::share_code(kCreation);

std::string mark(const std::string& code, bool on, const std::string& id = "") {
  return "{\"code\":\"" + code + "\"" + (id.empty() ? "" : ",\"id\":\"" + id + "\"") +
         ",\"on\":" + (on ? "true" : "false") + "}";
}

std::string entry(const Composition& composition, const std::string& id) {
  return "\"code\":\"" + catalogue::share_code(composition) +
         "\",\"id\":" + (id.empty() ? "null" : "\"" + id + "\"") +
         ",\"pattern\":" + std::to_string(composition.pattern) +
         ",\"palette\":" + std::to_string(composition.palette) +
         ",\"seed\":" + std::to_string(composition.seed) +
         ",\"inverted\":" + (composition.inverted ? "true" : "false");
}

TEST(KeepCommands, MarkAndUnmarkThenKeptListsWhatIsMarked) {
  korva::testing::TempFolder scratch;
  const std::string data = scratch / "data";
  const std::string peaks = entry(kPeaksForest, "peaks-forest");
  const std::string creation = entry(kCreation, "");
  EXPECT_EQ(answers(data, {{"kept", "{}"},
                           {"favourite", mark(kPeaksCode, true, "peaks-forest")},
                           {"favourite", mark(kPeaksCode, true, "peaks-forest")},
                           {"favourite", mark(kCreationCode, true)},
                           {"kept", "{}"},
                           {"favourite", mark(kPeaksCode, false)},
                           {"favourite", mark(kPeaksCode, false)},
                           {"kept", "{}"}}),
            "resolve {\"favourites\":[],\"history\":[],\"notice\":null}\n"
            "resolve {\"on\":true}\n"
            "resolve {\"on\":true}\n"
            "resolve {\"on\":true}\n"
            "resolve {\"favourites\":[{" +
                peaks + ",\"added\":\"T\"},{" + creation +
                ",\"added\":\"T\"}],\"history\":[],\"notice\":null}\n"
                "resolve {\"on\":false}\n"
                "resolve {\"on\":false}\n"
                "resolve {\"favourites\":[{" +
                creation + ",\"added\":\"T\"}],\"history\":[],\"notice\":null}\n");
  // What the command line and the timer read: the same file.
  const auto kept = keep::KeepFile(data + "/korva/kept.json").read();
  ASSERT_TRUE(kept.ok()) << kept.error();
  ASSERT_EQ(kept.value().kept.favourites.size(), 1u);
  EXPECT_EQ(kept.value().kept.favourites[0].composition, kCreation);
}

TEST(KeepCommands, KeptListsTheHistoryOtherWritersLeftNewestFirst) {
  korva::testing::TempFolder scratch;
  const std::string data = scratch / "data";
  const auto written = keep::KeepFile(data + "/korva/kept.json").change([](keep::Kept& kept) {
    keep::record_applied(kept, {kPeaksForest, "peaks-forest", "2027-01-04T15:00:00Z",
                                keep::Spread::each, "", keep::AppliedBy::daily});
    keep::record_applied(kept, {kCreation, "", "2027-01-05T08:30:00Z", keep::Spread::monitor,
                                "DP-2", keep::AppliedBy::window});
    keep::record_applied(kept, {kCreation, "", "2027-01-06T21:00:00Z", keep::Spread::span, "",
                                keep::AppliedBy::command});
    return toolbox::success();
  });
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(answers(data, {{"kept", "{}"}}),
            "resolve {\"favourites\":[],\"history\":[{" + entry(kCreation, "") +
                ",\"when\":\"T\",\"spread\":\"span\",\"monitor\":null,\"by\":\"command\"},{" +
                entry(kCreation, "") +
                ",\"when\":\"T\",\"spread\":\"monitor\",\"monitor\":\"DP-2\",\"by\":\"window\"},{" +
                entry(kPeaksForest, "peaks-forest") +
                ",\"when\":\"T\",\"spread\":\"each\",\"monitor\":null,\"by\":\"daily\"}],"
                "\"notice\":null}\n");
}

TEST(KeepCommands, ADamagedFileIsSetAsideWithOneNotice) {
  korva::testing::TempFolder scratch;
  const std::string data = scratch / "data";
  testing::make_folder(data);
  testing::make_folder(data + "/korva");
  testing::write_file(data + "/korva/kept.json", "{\"korva\": 1, \"favourites\": [");
  const std::string lines = answers(data, {{"kept", "{}"}, {"kept", "{}"}});
  const std::string first = lines.substr(0, lines.find('\n'));
  EXPECT_TRUE(first.starts_with(
      "resolve {\"favourites\":[],\"history\":[],\"notice\":\"O arquivo dos favoritos e do "
      "histórico (" +
      data + "/korva/kept.json) estava danificado"))
      << first;
  EXPECT_EQ(lines.substr(lines.find('\n') + 1),
            "resolve {\"favourites\":[],\"history\":[],\"notice\":null}\n");
  std::vector<std::string> aside;
  for (const std::string& name : testing::folder_entries(data + "/korva"))
    if (name.starts_with("kept.json.damaged-")) aside.push_back(name);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testing::read_file(data + "/korva/" + aside[0]), "{\"korva\": 1, \"favourites\": [");
}

TEST(KeepCommands, AFileThatCannotBeReadFailsBothWithItsText) {
  korva::testing::TempFolder scratch;
  const std::string data = scratch / "data";
  testing::make_folder(data);
  testing::make_folder(data + "/korva");
  testing::make_folder(data + "/korva/kept.json");  // a folder where the file goes
  const std::string reading = "reject Não foi possível ler os favoritos e o histórico (" + data +
                              "/korva/kept.json): Is a directory (os error 21)\n";
  EXPECT_EQ(answers(data, {{"kept", "{}"}, {"favourite", mark(kPeaksCode, true)}}),
            reading + reading);
}

TEST(KeepCommands, ArgumentsThatDoNotDecodeAreRefusedAndNothingIsWritten) {
  const std::string wrong_check =
      kPeaksCode.substr(0, kPeaksCode.size() - 1) + (kPeaksCode.back() == '0' ? "1" : "0");
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "invalid args `code` for command `favourite`: expected an object, found an array"},
      {"{\"code\":", "invalid args `code` for command `favourite`: malformed JSON ("},
      {"{\"on\":true}",
       "invalid args `code` for command `favourite`: command favourite missing required key code"},
      {"{\"code\":7,\"on\":true}",
       "invalid args `code` for command `favourite`: expected a string, found the number 7"},
      {mark(wrong_check, true),
       "invalid args `code` for command `favourite`: no share code: the "
       "string \"" +
           wrong_check + "\""},
      {mark("K7Q-29Z", true),
       "invalid args `code` for command `favourite`: no share code: the string \"K7Q-29Z\""},
      {mark(kCreationCode, true, "peaks-forest"),
       "invalid args `id` for command `favourite`: no catalogue entry of the code's composition: "
       "the string \"peaks-forest\""},
      {mark(kPeaksCode, true, "peaks-nowhere"),
       "invalid args `id` for command `favourite`: no catalogue entry of the code's composition: "
       "the string \"peaks-nowhere\""},
      {"{\"code\":\"" + kPeaksCode + "\",\"id\":null,\"on\":true}",
       "invalid args `id` for command `favourite`: expected a string, found null"},
      {"{\"code\":\"" + kPeaksCode + "\"}",
       "invalid args `on` for command `favourite`: command favourite missing required key on"},
      {"{\"code\":\"" + kPeaksCode + "\",\"on\":\"yes\"}",
       "invalid args `on` for command `favourite`: expected true or false, found the string "
       "\"yes\""},
  };
  korva::testing::TempFolder scratch;
  const std::string data = scratch / "data";
  for (const auto& [args, refusal] : cases) {
    const std::string answer = answers(data, {{"favourite", args}});
    EXPECT_TRUE(answer.starts_with("reject " + refusal)) << args << "\n" << answer;
  }
  EXPECT_FALSE(testing::exists(data));
}

TEST(KeepCommands, PastTheMostFavouritesMarkingIsRefusedAndUnmarkingStillWorks) {
  korva::testing::TempFolder scratch;
  const std::string data = scratch / "data";
  const auto filled = keep::KeepFile(data + "/korva/kept.json").change([](keep::Kept& kept) {
    for (std::size_t seed = 0; seed < keep::kMaxFavourites; ++seed) {
      const toolbox::Status added = keep::add_favourite(
          kept, {Composition{0, 0, static_cast<std::int64_t>(seed), false}, "", "T"});
      if (!added.ok()) return added;
    }
    return toolbox::success();
  });
  ASSERT_TRUE(filled.ok()) << filled.error();
  EXPECT_EQ(answers(data, {{"favourite", mark(kCreationCode, true)},
                           {"favourite", mark(catalogue::share_code({0, 0, 7, false}), false)},
                           {"favourite", mark(kCreationCode, true)}}),
            "reject Já há 500 favoritos, o máximo que o Korva guarda; remova algum antes de "
            "marcar outro.\n"
            "resolve {\"on\":false}\n"
            "resolve {\"on\":true}\n");
}

}  // namespace
}  // namespace korva::commands
