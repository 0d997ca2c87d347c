// The macOS road: the AppleScript and SQL texts, then real set_wallpaper runs
// with stand-in `osascript` and `killall` first on PATH, and the real `sqlite3`
// on a real desktop-picture database in a temporary HOME.
#include "commands/macos_picture.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "commands/dispatch.hpp"
#include "support/child.hpp"
#include "support/files.hpp"
#include "support/recording_reply.hpp"
#include "support/temp_folder.hpp"

namespace korva::commands {
namespace {

using testing::exists;
using testing::in_child;
using testing::read_file;
using testing::set_env;

TEST(AppleScriptText, IsTheSevenLinesWithThePathInserted) {
  EXPECT_EQ(apple_script_text("/tmp/korva/korva-aurora.png"),
            "\n"
            "        tell application \"System Events\"\n"
            "            tell every desktop\n"
            "                set picture to \"/tmp/korva/korva-aurora.png\"\n"
            "            end tell\n"
            "        end tell\n"
            "        ");
}

TEST(AppleScriptText, DoublesBackslashesThenEscapesQuotes) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"/plain/a.png", "/plain/a.png"},
      {"/a\"b/c.png", "/a\\\"b/c.png"},
      {"/a\\b/c.png", "/a\\\\b/c.png"},
      {"/a\\\"b", "/a\\\\\\\"b"},  // backslash-quote: the backslash doubled, then the quote escaped
      {"it's", "it's"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(apple_script_escaped(text), escaped) << text;
}

TEST(DockUpdateStatement, QuotesThePathAsOneSqlLiteral) {
  struct Case {
    std::string text;
    std::string statement;
  };
  const Case cases[] = {
      {"/tmp/korva/a.png", "UPDATE data SET value = '/tmp/korva/a.png';"},
      {"/tmp/it's/a.png", "UPDATE data SET value = '/tmp/it''s/a.png';"},
      {"'; DROP TABLE data; --", "UPDATE data SET value = '''; DROP TABLE data; --';"},
      {"a\"b\\c", "UPDATE data SET value = 'a\"b\\c';"},
  };
  for (const auto& [text, statement] : cases)
    EXPECT_EQ(dock_update_statement(text), statement) << text;
}

// A temporary HOME with a real desktop-picture database, a temporary TMPDIR,
// and stand-in programs that record their arguments (one file per argument).
class SetWallpaperRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& folder :
         {home, tmp, bin, log, home + "/Library", home + "/Library/Application Support",
          home + "/Library/Application Support/Dock"}) {
      testing::make_folder(folder);
    }
    testing::capture_output(
        {"sqlite3", database(),
         "CREATE TABLE data(value); INSERT INTO data VALUES ('old-1'), ('old-2');"});
    stand_in("osascript", "exit 0");
    stand_in("killall", "exit 0");
  }

  std::string database() const {
    return home + "/Library/Application Support/Dock/desktoppicture.db";
  }

  void stand_in(const std::string& program, const std::string& ending) {
    testing::write_script(bin + "/" + program, "n=0\nfor a; do n=$((n+1)); printf '%s' \"$a\" > '" +
                                                   log + "/" + program + ".'$n; done\necho " +
                                                   program + " >> '" + log + "/calls'\n" + ending);
  }
  std::string argument(const std::string& program, int index) const {
    return read_file(log + "/" + program + "." + std::to_string(index));
  }
  std::string calls() const { return exists(log + "/calls") ? read_file(log + "/calls") : ""; }
  std::string stored_values() const {
    return testing::capture_output({"sqlite3", database(), "SELECT value FROM data;"});
  }

  // Runs set_wallpaper through the handler in a child with this environment
  // (nullptr unsets) and returns its one answer.
  std::string run(const char* home_value, const char* tmpdir, const std::string& path,
                  const std::string& filename = "korva-aurora.png") const {
    return in_child([&] {
      set_env("HOME", home_value);
      set_env("TMPDIR", tmpdir);
      set_env("PATH", path.c_str());
      bridge::Invocation call{"set_wallpaper",
                              R"({"bytes":[137,80,78,71],"filename":")" + filename + "\"}"};
      testing::RecordingReply reply;
      Platform macos = platform();
      macos.picture_road = macos_picture_road();
      const bool taken = handle(call, reply, macos);
      return (taken ? "" : "<not taken>") + reply.only();
    });
  }
  std::string run() const { return run(home.c_str(), tmp.c_str(), bin + ":/usr/bin:/bin"); }

  korva::testing::TempFolder scratch;
  std::string home = scratch / "home";
  std::string tmp = scratch / "tmp";
  std::string bin = scratch / "bin";
  std::string log = scratch / "log";
};

TEST_F(SetWallpaperRun, AppliesThroughOsascriptAndRepliesThePath) {
  const std::string path = tmp + "/korva/korva-aurora.png";
  EXPECT_EQ(run(), "resolve \"" + path + "\"");
  EXPECT_EQ(read_file(path), "\x89PNG");
  EXPECT_EQ(calls(), "osascript\n");
  EXPECT_EQ(argument("osascript", 1), "-e");
  EXPECT_EQ(argument("osascript", 2), apple_script_text(path));
  EXPECT_FALSE(exists(log + "/osascript.3"));
  EXPECT_EQ(stored_values(), "old-1\nold-2\n");
}

TEST_F(SetWallpaperRun, FallsBackToTheDatabaseWhenOsascriptFails) {
  const std::string path = tmp + "/korva/korva-aurora.png";
  for (const std::string& ending :
       std::vector<std::string>{"exit 1", "exit 255", "kill -KILL $$"}) {
    stand_in("osascript", ending);
    ::unlink((log + "/calls").c_str());
    EXPECT_EQ(run(), "resolve \"" + path + "\"") << ending;
    EXPECT_EQ(calls(), "osascript\nkillall\n") << ending;
    EXPECT_EQ(stored_values(), path + "\n" + path + "\n") << ending;
    EXPECT_EQ(argument("killall", 1), "Dock");
    EXPECT_FALSE(exists(log + "/killall.2"));
    testing::capture_output({"sqlite3", database(), "UPDATE data SET value = 'old';"});
  }
}

TEST_F(SetWallpaperRun, QuotesAwkwardTemporaryFoldersCorrectly) {
  stand_in("osascript", "exit 1");
  for (const std::string& folder :
       std::vector<std::string>{"it's", "say \"cheese\"", "back\\slash", "\\\"both'"}) {
    const std::string awkward = tmp + "/" + folder;
    testing::make_folder(awkward);
    const std::string path = awkward + "/korva/korva-aurora.png";
    EXPECT_EQ(run(home.c_str(), awkward.c_str(), bin + ":/usr/bin:/bin"),
              "resolve " + bridge::json_quote(path));
    // The database holds the path exactly: the literal was well formed.
    EXPECT_EQ(stored_values(), path + "\n" + path + "\n") << folder;
    // The script's string literal reads back as the path: every quote and
    // backslash inside it is escaped, and it ends where the path ends.
    const std::string script = argument("osascript", 2);
    const std::string opening = "set picture to \"";
    const std::size_t start = script.find(opening) + opening.size();
    std::string literal;
    std::size_t at = start;
    for (; at < script.size() && script[at] != '"'; ++at) {
      if (script[at] == '\\') ++at;
      literal += script[at];
    }
    EXPECT_EQ(literal, path) << folder;
    EXPECT_EQ(script.substr(at), "\"\n            end tell\n        end tell\n        ") << folder;
  }
}

TEST_F(SetWallpaperRun, FailsWithTheSystemTextWhenOsascriptIsMissing) {
  ::unlink((bin + "/osascript").c_str());
  EXPECT_EQ(run(), "reject No such file or directory (os error 2)");
  EXPECT_EQ(read_file(tmp + "/korva/korva-aurora.png"), "\x89PNG");  // the file stays
  EXPECT_EQ(calls(), "");
  EXPECT_EQ(stored_values(), "old-1\nold-2\n");
}

TEST_F(SetWallpaperRun, FallbackNeedsAReadableHome) {
  stand_in("osascript", "exit 1");
  const std::string odd_home = home + "\xFF";
  struct Case {
    const char* home_value;
    std::string answer;
  };
  const Case cases[] = {
      {nullptr, "reject environment variable not found"},
      {odd_home.c_str(),
       "reject environment variable was not valid unicode: \"" + home + "\\xff\""},
  };
  for (const auto& test_case : cases) {
    const char* home_value = test_case.home_value;
    const std::string& answer = test_case.answer;
    ::unlink((log + "/calls").c_str());
    EXPECT_EQ(run(home_value, tmp.c_str(), bin + ":/usr/bin:/bin"), answer);
    EXPECT_EQ(calls(), "osascript\n");
    EXPECT_EQ(read_file(tmp + "/korva/korva-aurora.png"), "\x89PNG");
    EXPECT_EQ(stored_values(), "old-1\nold-2\n");
  }
}

TEST_F(SetWallpaperRun, RepliesThePathWhenSqlite3IsAbsent) {
  stand_in("osascript", "exit 1");
  const std::string path = tmp + "/korva/korva-aurora.png";
  EXPECT_EQ(run(home.c_str(), tmp.c_str(), bin), "resolve \"" + path + "\"");
  EXPECT_EQ(calls(), "osascript\nkillall\n");
  EXPECT_EQ(stored_values(), "old-1\nold-2\n");
}

TEST_F(SetWallpaperRun, RepliesThePathWhenTheDatabaseIsMissing) {
  stand_in("osascript", "exit 1");
  ::unlink(database().c_str());
  EXPECT_EQ(run(), "resolve \"" + tmp + "/korva/korva-aurora.png\"");
  EXPECT_EQ(calls(), "osascript\nkillall\n");
}

TEST_F(SetWallpaperRun, FailsWhenAFileNamedKorvaIsInTheWay) {
  testing::write_file(tmp + "/korva", "in the way");
  EXPECT_EQ(
      run(),
      "reject Não foi possível criar a pasta " + tmp +
          "/korva: já existe um arquivo com esse nome. Erro do sistema: File exists (os error 17)");
  EXPECT_EQ(read_file(tmp + "/korva"), "in the way");
  EXPECT_EQ(calls(), "");
}

TEST_F(SetWallpaperRun, CreatesTheFolderWithItsParentsAndReusesIt) {
  const std::string deep = tmp + "/a/b/";
  EXPECT_EQ(run(home.c_str(), deep.c_str(), bin + ":/usr/bin:/bin"),
            "resolve \"" + deep + "korva/korva-aurora.png\"");
  EXPECT_EQ(run(home.c_str(), deep.c_str(), bin + ":/usr/bin:/bin", "second.png"),
            "resolve \"" + deep + "korva/second.png\"");
  EXPECT_EQ(testing::folder_entries(deep + "korva"),
            (std::vector<std::string>{".lock", "korva-aurora.png", "second.png"}));
}

TEST_F(SetWallpaperRun, RepliesThePathTextOfAFolderThatIsNotUtf8) {
  const std::string odd = tmp + "/caf\xE9";
  testing::make_folder(odd);
  const std::string path_text = tmp + "/caf\xEF\xBF\xBD/korva/korva-aurora.png";
  EXPECT_EQ(run(home.c_str(), odd.c_str(), bin + ":/usr/bin:/bin"),
            "resolve \"" + path_text + "\"");
  EXPECT_EQ(read_file(odd + "/korva/korva-aurora.png"), "\x89PNG");
  EXPECT_EQ(argument("osascript", 2), apple_script_text(path_text));
}

TEST_F(SetWallpaperRun, RefusesAFolderPartInTheNameBeforeCreatingAnything) {
  for (const std::string& name : std::vector<std::string>{"../escape.png", "/abs.png", "..", ""}) {
    EXPECT_EQ(run(home.c_str(), tmp.c_str(), bin + ":/usr/bin:/bin", name)
                  .rfind("reject nome de arquivo inválido", 0),
              0u)
        << name;
  }
  EXPECT_TRUE(testing::folder_entries(tmp).empty());
  EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace korva::commands
