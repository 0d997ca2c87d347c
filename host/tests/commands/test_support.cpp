/*
 * Gives the tests their file, folder and process helpers. Helpers that prepare data throw on a
 * failure they detect, while read_file and in_child report trouble as text in angle brackets,
 * which then shows up in a failed comparison. in_child forks, runs the callback in the child and
 * carries its text back through a pipe.
 */
#include "test_support.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "system/program.hpp"

namespace korva::commands::testing {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  // An empty file adds nothing here and gives an empty string, distinct from "<missing>".
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void write_script(const std::string& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body + "\n");
  if (chmod(path.c_str(), 0755) != 0) throw std::runtime_error("cannot chmod " + path);
}

void make_folder(const std::string& path) {
  // An existing entry is accepted, so repeated calls are fine; the parent must already exist.
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot mkdir " + path);
}

bool exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

mode_t permission_bits(const std::string& path) {
  struct stat info {};
  // All bits set cannot equal a masked mode, so a missing path never matches an expected value.
  if (lstat(path.c_str(), &info) != 0) return static_cast<mode_t>(-1);
  return info.st_mode & 07777;
}

std::vector<std::string> folder_entries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* folder = opendir(path.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
  }
  // readdir promises no order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string in_child(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return "<pipe failed>";
  const pid_t child = fork();
  if (child < 0) return "<fork failed>";
  if (child == 0) {
    close(channel[0]);
    std::string text;
    try {
      text = body();
    } catch (const std::exception& error) {
      text = std::string("<exception: ") + error.what() + ">";
    }
    std::size_t done = 0;
    while (done < text.size()) {
      // write may take only part of the text, hence the loop.
      const ssize_t written = write(channel[1], text.data() + done, text.size() - done);
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
    // The child must end here: returning would run the rest of the test a second time in the
    // copied process.
    _exit(0);
  }
  // While the parent holds its own write end open, read would never report the end of the data.
  close(channel[1]);
  std::string text;
  char buffer[4096];
  // Reads everything before waiting; a text larger than the pipe's buffer would otherwise block
  // the child for good.
  for (;;) {
    const ssize_t got = read(channel[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by signal replaces whatever text had arrived before it.
  if (WIFSIGNALED(status))
    return "<child killed by signal " + std::to_string(WTERMSIG(status)) + ">";
  return text;
}

std::string capture_output(const std::vector<std::string>& arguments) {
  const korva::system::ProgramResult result = korva::system::run_program(
      arguments, korva::system::Environment::of_process(), korva::system::Output::capture);
  if (!result.succeeded()) {
    throw std::runtime_error(arguments[0] + " " + korva::system::describe_outcome(result));
  }
  return result.output;
}

std::string outcome(const Result<std::string>& result) {
  return result.ok() ? "ok: " + result.value() : "error: " + result.error();
}

void set_env(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

}  // namespace korva::commands::testing
