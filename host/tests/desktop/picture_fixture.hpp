// What the tests of setting the desktop picture share: a picture in a folder
// with an awkward name, the desktops' tools as stand-ins, a listening socket
// for pcmanfm's desktop, and what the desktop is pointed at.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/pcmanfm.hpp"
#include "desktop/picture.hpp"
#include "desktop/quoting.hpp"
#include "support/stand_ins.hpp"
#include "system/program.hpp"

namespace korva::desktop {

using system::describe_outcome;
using system::Environment;
using system::find_program;
using system::Output;
using system::ProgramResult;
using system::run_program;

using testing::changes;
using testing::folder_entries;
using testing::read_file;
using testing::replace_file;
using testing::StandIns;
using testing::TempFolder;
using Calls = std::vector<std::vector<std::string>>;

constexpr std::string_view kGnomeKeys =
    "color-shading-type\npicture-opacity\npicture-options\npicture-uri\npicture-uri-dark\n"
    "primary-color\nsecondary-color\nshow-desktop-icons\n";

// The folder the picture lands in holds spaces, both quotes and non-ASCII
// characters, as a TMPDIR may.
class DesktopPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.path() + "/pasta \"nova\" d'Ana \xC3\xA1rea/korva";
    std::filesystem::create_directories(folder_);
    picture_ = folder_ + "/korva-custom-7.png";
    replace_file(picture_, "first picture");
  }

  // What gsettings receives for a text: a GVariant string literal.
  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
      if (c == '\'' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
    return out + "'";
  }

  // The path a file:// URI names, percent-decoded independently of the code.
  static std::string uri_path(const std::string& literal) {
    std::string uri = literal;
    if (uri.size() >= 2 && uri.front() == '\'' && uri.back() == '\'') {
      uri = uri.substr(1, uri.size() - 2);
    }
    EXPECT_TRUE(uri.starts_with("file:///")) << uri;
    std::string path;
    for (std::size_t i = 7; i < uri.size(); ++i) {
      const char c = uri[i];
      const bool unreserved = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
                              c == '_' || c == '~' || c == '/';
      if (c == '%' && i + 2 < uri.size()) {
        path.push_back(static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        EXPECT_TRUE(unreserved) << "not encoded: '" << c << "' in " << uri;
        path.push_back(c);
      }
    }
    return path;
  }

  // The stand-ins' environment with a session's folders: pcmanfm's profiles
  // under XDG_CONFIG_HOME, its socket under XDG_RUNTIME_DIR.
  Environment session_env(const StandIns& stand_ins,
                          std::pair<const std::string, std::string> variable) const {
    Environment env = stand_ins.environment({variable});
    env.set("HOME", temp_.path());
    env.set("XDG_CONFIG_HOME", temp_.path() + "/config");
    env.set("XDG_RUNTIME_DIR", temp_.path());
    env.set("DISPLAY", ":7");
    return env;
  }

  TempFolder temp_;
  StandIns stand_ins_;
  std::string folder_;
  std::string picture_;
};

// A desktop instance's socket: accepts connections while it lives.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0) {
      throw std::runtime_error("cannot listen on " + path);
    }
  }
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;
  ~ListeningSocket() { ::close(fd_); }

 private:
  int fd_;
};

// What the desktop is pointed at: a file beside the picture, same content.
inline void expect_snapshot_of(const std::string& shown, const std::string& picture) {
  EXPECT_NE(shown, picture);
  EXPECT_EQ(std::filesystem::path(shown).parent_path(),
            std::filesystem::path(picture).parent_path());
  EXPECT_TRUE(shown.ends_with(".png")) << shown;
  EXPECT_EQ(read_file(shown), read_file(picture));
}

}  // namespace korva::desktop
