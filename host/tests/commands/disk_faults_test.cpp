// Disk faults on real file systems, through the handler as the bridge calls it:
// a Downloads folder or the user's data folder on a tmpfs too small for the
// picture (ENOSPC) or mounted read-only, a plain file where the wallpapers
// folder goes, and no Downloads folder. Each fails with one text that says what happened,
// leaves no file of its own behind under any name, and leaves an earlier file
// of the same name whole. The mounts are made in a child process with a mount
// namespace of its own, so they vanish with it; where the system does not let
// this process mount (not root, or a container without the right), the tests
// say so and skip.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/dispatch.hpp"
#include "support/child.hpp"
#include "support/files.hpp"
#include "support/recording_reply.hpp"
#include "support/temp_folder.hpp"

namespace korva::commands {
using toolbox::success;

namespace {

using testing::folder_entries;
using testing::in_child;
using testing::read_file;
using testing::set_env;

constexpr std::string_view kNoMount = "<cannot mount: ";
const std::string kEarlier(1000, 'e');  // an earlier picture of the same name

void mount_tmpfs(const std::string& path, const char* options) {
  if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0)
    throw std::runtime_error(std::string(kNoMount) + path + ": " + std::strerror(errno) + ">");
}

void make_read_only(const std::string& path) {
  if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
              nullptr) != 0)
    throw std::runtime_error(std::string(kNoMount) + "read-only " + path + ": " +
                             std::strerror(errno) + ">");
}

// A JSON argument text for a picture of `size` bytes.
std::string call_args(std::size_t size, std::string_view name) {
  std::string args = R"({"bytes":[)";
  args.reserve(size * 2 + 64);
  for (std::size_t i = 0; i < size; ++i) args += i ? ",7" : "7";
  args.append(R"(],"filename":")").append(name).append("\"}");
  return args;
}

struct Fault {
  const char* what;
  const char* command;
  // Prepares the folders under `root` (home/, data/) in the child's own mount namespace.
  std::function<void(const std::string& root)> prepare;
  const char* folder;  // where the picture would go, under root
  const char* answer;  // the reply; "@" stands for root
};

std::string with_root(std::string text, const std::string& root) {
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
    text.replace(at, 1, root);
  return text;
}

// Runs the fault in a child: prepares, calls the command, and describes the
// reply, whether the desktop was asked, what the target folder holds and
// whether the earlier file is whole (all of it read before the mounts go).
std::string run_fault(const Fault& fault, const std::string& root) {
  return in_child([&] {
    try {
      if (::unshare(CLONE_NEWNS) != 0)
        return std::string(kNoMount) + "unshare: " + std::strerror(errno) + ">";
      // Nothing mounted here reaches the rest of the system.
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string(kNoMount) + "private /: " + std::strerror(errno) + ">";
      fault.prepare(root);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    set_env("HOME", (root + "/home").c_str());
    set_env("XDG_DATA_HOME", (root + "/data").c_str());
    set_env("XDG_CONFIG_HOME", nullptr);
    bool asked = false;
    bridge::Invocation call{fault.command, call_args(200 * 1000, "korva-a.png")};
    testing::RecordingReply reply;
    handle(call, reply, [&](const DesktopPicture&) {
      asked = true;
      return success();
    });
    const std::string folder = root + "/" + fault.folder;
    std::string entries;
    for (const std::string& name : folder_entries(folder)) entries += " " + name;
    const std::string earlier_path = folder + "/korva-a.png";
    const std::string earlier =
        testing::exists(earlier_path) ? read_file(earlier_path) : "<missing>";
    return reply.only() + "\ndesktop asked: " + (asked ? "yes" : "no") +
           "\nin the folder:" + entries + "\nearlier file: " +
           (earlier == kEarlier      ? "whole"
            : earlier == "<missing>" ? "none"
                                     : "changed");
  });
}

void earlier_file(const std::string& folder) {
  std::filesystem::create_directories(folder);
  testing::write_file(folder + "/korva-a.png", kEarlier);
}

TEST(DiskFaults, EachFailsWithOneClearTextAndLeavesNothingOfItsOwn) {
  const Fault faults[] = {
      {"Downloads on a tmpfs too small for the picture", "save_wallpaper",
       [](const std::string& root) {
         testing::make_folder(root + "/home");
         testing::make_folder(root + "/home/Downloads");
         mount_tmpfs(root + "/home/Downloads", "size=64k");
         earlier_file(root + "/home/Downloads");
       },
       "home/Downloads",
       "reject Não foi possível salvar \"korva-a.png\" na pasta @/home/Downloads: não há espaço "
       "livre no "
       "disco. Erro do sistema: No space left on device (os error 28)\n"
       "desktop asked: no\nin the folder: korva-a.png\nearlier file: whole"},
      {"the data folder on a tmpfs too small for the picture", "set_wallpaper",
       [](const std::string& root) {
         testing::make_folder(root + "/data");
         mount_tmpfs(root + "/data", "size=64k");
         earlier_file(root + "/data/korva/wallpapers");
       },
       "data/korva/wallpapers",
       "reject Não foi possível gravar \"korva-a.png\" na pasta @/data/korva/wallpapers: não há "
       "espaço livre no disco. Erro do sistema: No space left on device (os error 28)\n"
       "desktop asked: no\nin the folder: .lock korva-a.png\nearlier file: whole"},
      {"a read-only data folder holding the wallpapers folder", "set_wallpaper",
       [](const std::string& root) {
         testing::make_folder(root + "/data");
         mount_tmpfs(root + "/data", "size=1m");
         earlier_file(root + "/data/korva/wallpapers");
         make_read_only(root + "/data");
       },
       "data/korva/wallpapers",
       "reject Não foi possível gravar \"korva-a.png\" na pasta @/data/korva/wallpapers: o sistema "
       "de arquivos é somente leitura. Erro do sistema: Read-only file system (os error 30)\n"
       "desktop asked: no\nin the folder: korva-a.png\nearlier file: whole"},
      {"a read-only data folder without the wallpapers folder", "set_wallpaper",
       [](const std::string& root) {
         testing::make_folder(root + "/data");
         mount_tmpfs(root + "/data", "size=1m");
         make_read_only(root + "/data");
       },
       "data",
       "reject Não foi possível criar a pasta @/data/korva/wallpapers: o sistema de arquivos é "
       "somente leitura. Erro do sistema: Read-only file system (os error 30)\n"
       "desktop asked: no\nin the folder:\nearlier file: none"},
      {"a plain file named wallpapers in the data folder", "set_wallpaper",
       [](const std::string& root) {
         std::filesystem::create_directories(root + "/data/korva");
         testing::write_file(root + "/data/korva/wallpapers", kEarlier);
       },
       "data/korva",
       "reject Não foi possível criar a pasta @/data/korva/wallpapers: já existe um arquivo com "
       "esse nome. Erro do sistema: File exists (os error 17)\n"
       "desktop asked: no\nin the folder: wallpapers\nearlier file: none"},
      {"no Downloads folder", "save_wallpaper",
       [](const std::string& root) { testing::make_folder(root + "/home"); }, "home",
       "reject Não foi possível salvar \"korva-a.png\" na pasta @/home/Downloads: a pasta não "
       "existe. Erro do "
       "sistema: No such file or directory (os error 2)\n"
       "desktop asked: no\nin the folder:\nearlier file: none"},
      {"a read-only Downloads folder", "save_wallpaper",
       [](const std::string& root) {
         testing::make_folder(root + "/home");
         testing::make_folder(root + "/home/Downloads");
         mount_tmpfs(root + "/home/Downloads", "size=1m");
         earlier_file(root + "/home/Downloads");
         make_read_only(root + "/home/Downloads");
       },
       "home/Downloads",
       "reject Não foi possível salvar \"korva-a.png\" na pasta @/home/Downloads: o sistema de "
       "arquivos é "
       "somente leitura. Erro do sistema: Read-only file system (os error 30)\n"
       "desktop asked: no\nin the folder: korva-a.png\nearlier file: whole"},
  };
  for (const Fault& fault : faults) {
    korva::testing::TempFolder scratch;
    const std::string outcome = run_fault(fault, scratch.path());
    if (outcome.starts_with(kNoMount)) {
      GTEST_SKIP() << "no file system can be mounted here: " << outcome;
    }
    EXPECT_EQ(outcome, with_root(fault.answer, scratch.path())) << fault.what;
    // The plain file is what it was.
    if (std::string_view(fault.what).find("plain file") != std::string_view::npos) {
      EXPECT_EQ(read_file(scratch / "data/korva/wallpapers"), kEarlier);
    }
  }
}

}  // namespace
}  // namespace korva::commands
