#include "system/program_lookup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "system/program.hpp"

namespace korva::system {
namespace {

std::string default_search_path() {
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  ::confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

enum class Candidate { absent, denied, executable };

// What exec would make of `candidate`: a folder, a file without execute
// permission or an unsearchable folder on the way is denied.
Candidate examine(const std::string& candidate) {
  struct stat info {};
  if (::stat(candidate.c_str(), &info) != 0) {
    return errno == EACCES ? Candidate::denied : Candidate::absent;
  }
  if (S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
    return Candidate::executable;
  }
  return Candidate::denied;
}

}  // namespace

Lookup look_up(std::string_view name, const Environment& env) {
  Lookup lookup;
  // Only bare names are looked up: a name with a folder part is never ours.
  if (name.empty() || name.find('/') != std::string_view::npos) return lookup;
  const auto path_value = env.get("PATH");
  const std::string search = path_value ? std::string(*path_value) : default_search_path();
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(search.find(':', start), search.size());
    // An empty entry means the current folder, as execvp() treats it.
    std::string candidate = end > start ? search.substr(start, end - start) : std::string(".");
    if (candidate.back() != '/') candidate.push_back('/');
    candidate.append(name);
    // Like execvp(), go on past one that cannot be run, but report it when
    // nothing further along can.
    switch (examine(candidate)) {
      case Candidate::executable:
        lookup.executable = std::move(candidate);
        return lookup;
      case Candidate::denied:
        lookup.error = EACCES;
        break;
      case Candidate::absent:
        break;
    }
    if (end == search.size()) break;
    start = end + 1;
  }
  return lookup;
}

std::optional<std::string> find_program(std::string_view name, const Environment& env) {
  Lookup lookup = look_up(name, env);
  if (lookup.executable.empty()) return std::nullopt;
  return std::move(lookup.executable);
}

}  // namespace korva::system
