#include "daily/schedule.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <span>
#include <vector>

#include "language/translate.hpp"
#include "system/error_text.hpp"
#include "system/program.hpp"
#include "toolbox/file_write.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/text.hpp"

namespace korva::daily {
namespace {

using language::fill;
using language::tr;
using toolbox::Failure;
using toolbox::join_path;
using toolbox::Result;
using toolbox::Status;
using namespace std::chrono_literals;

// systemctl answers at once; enabling reloads the manager's units first.
constexpr auto kSystemctlTimeLimit = 30s;

// The name the service and the autostart entry show.
const char* title() { return tr("Korva: novo papel de parede todos os dias"); }

bool has_control_character(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}

Failure unusable_path(std::string_view executable) {
  // TRANSLATORS: %s is the executable's path, quoted.
  return Failure{fill(tr("O caminho do Korva, %s, tem caracteres de controle e não pode ir para um "
                         "arquivo de configuração."),
                      {toolbox::debug_quoted(executable)})};
}

// The executable as the first word of a unit's command line: in double quotes,
// with "%%" for a percent sign (specifiers). systemd takes that word literally
// otherwise (no variable expansion), and refuses quotes and backslashes in it.
std::string unit_word(std::string_view text) {
  std::string word = "\"";
  for (const char c : text) {
    if (c == '%') word.push_back('%');
    word.push_back(c);
  }
  word.push_back('"');
  return word;
}

// One argument of a desktop entry's Exec key: quoted, with '"', '`', '$' and
// '\' escaped by a backslash and '%' doubled (field codes); then the string
// escapes of the file format double every backslash again.
std::string exec_word(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  std::string escaped;
  for (const char c : quoted) {
    if (c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

// HOME when it is set and not empty, else the account database's.
std::optional<std::string> home_of(const system::Environment& env) {
  if (const auto home = env.get("HOME"); home && !home->empty()) return std::string(*home);
  return toolbox::home_folder();
}

// Each line with its line feed.
std::string lines(std::initializer_list<std::string> text) {
  std::string joined;
  for (const std::string& line : text) joined += line + "\n";
  return joined;
}

// The [Unit] section both units begin with: bound to the graphical session,
// started after it.
std::string unit_head() {
  const std::string target(kSessionTarget);
  return lines({
      "# Written by Korva; turning its menu item off removes it.",
      "[Unit]",
      "Description=" + std::string(title()),
      "PartOf=" + target,
      "After=" + target,
      "",
  });
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string wants_link(const SchedulePaths& paths) {
  return join_path(join_path(paths.units, std::string(kSessionTarget) + ".wants"), kTimerUnit);
}

// Removes `path`; a file that is not there is fine.
Status remove_file(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return toolbox::success();
  // TRANSLATORS: a file's path, and the system's text.
  return Failure{fill(tr("Não foi possível remover %1$s: %2$s"),
                      {toolbox::lossy_utf8(path), system::system_error_text(errno)})};
}

Status write_text(const std::string& folder, std::string_view name, const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  Status written = toolbox::replace_file(folder, name, std::span(bytes, text.size()));
  if (!written.ok()) {
    // TRANSLATORS: a file's path, and why it could not be written.
    return Failure{fill(tr("Não foi possível gravar %1$s: %2$s"),
                        {toolbox::lossy_utf8(join_path(folder, name)), written.error()})};
  }
  return written;
}

system::ProgramResult systemctl(std::vector<std::string> arguments, const system::Environment& env,
                                system::Output output = system::Output::discard) {
  std::vector<std::string> argv = {"systemctl", "--user"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return system::run_program(argv, env, output, kSystemctlTimeLimit);
}

Status run_systemctl(std::vector<std::string> arguments, const system::Environment& env) {
  std::vector<std::string> argv = {"systemctl", "--user"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const system::ProgramResult result =
      system::run_program(argv, env, system::Output::discard, kSystemctlTimeLimit);
  if (result.succeeded()) return toolbox::success();
  // TRANSLATORS: a command line, and how it ended ("terminou com o código 1").
  return Failure{fill(tr("`%1$s` %2$s."),
                      {system::command_line_text(argv), system::describe_outcome(result)})};
}

// A systemd user instance that this session's graphical-session.target runs
// in: only there does a timer bound to it ever start.
bool systemd_session(const system::Environment& env) {
  return systemctl({"is-active", "--quiet", std::string(kSessionTarget)}, env).succeeded();
}

bool manager_reachable(const system::Environment& env) {
  return systemctl({"show", "--property=Version"}, env).succeeded();
}

bool entry_enabled(const std::string& path) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  }
  return true;
}

Status undo_units(const SchedulePaths& paths, const system::Environment& env) {
  (void)systemctl({"disable", "--now", std::string(kTimerUnit)}, env);
  Status removed = remove_file(wants_link(paths));
  for (const std::string_view unit : {kTimerUnit, kServiceUnit}) {
    Status file = remove_file(join_path(paths.units, unit));
    if (removed.ok() && !file.ok()) removed = std::move(file);
  }
  return removed;
}

}  // namespace

std::optional<SchedulePaths> schedule_paths(const system::Environment& env) {
  const auto config = toolbox::config_folder(env, home_of(env));
  if (!config) return std::nullopt;
  return SchedulePaths{join_path(join_path(*config, "systemd"), "user"),
                       join_path(*config, "autostart")};
}

std::string timer_unit_text() {
  const std::string target(kSessionTarget);
  std::string text = unit_head();
  text += lines({
      "[Timer]",
      "OnCalendar=daily",
      "Persistent=true",
      "Unit=" + std::string(kServiceUnit),
      "",
      "[Install]",
      "WantedBy=" + target,
  });
  return text;
}

Result<std::string> service_unit_text(std::string_view executable) {
  if (has_control_character(executable)) return unusable_path(executable);
  if (executable.find_first_of("\"\\") != std::string_view::npos) {
    // TRANSLATORS: %s is the executable's path, quoted.
    return Failure{
        fill(tr("O caminho do Korva, %s, tem aspas ou barra invertida, que o systemd não "
                "aceita no nome de um programa."),
             {toolbox::debug_quoted(executable)})};
  }
  std::string text = unit_head();
  text += lines({
      "[Service]",
      "Type=oneshot",
      "ExecStart=" + unit_word(executable) + " daily --apply",
      "TimeoutStartSec=3min",
  });
  return text;
}

Result<std::string> autostart_entry_text(std::string_view executable) {
  if (has_control_character(executable)) return unusable_path(executable);
  return lines({
      "[Desktop Entry]",
      "Type=Application",
      "Name=" + std::string(title()),
      "Comment=" + std::string(tr("Define o papel de parede do dia ao entrar na sessão")),
      "Exec=" + exec_word(executable) + " daily --apply",
      "Icon=app.korva.Korva",
      "Terminal=false",
      "NoDisplay=true",
      "X-GNOME-Autostart-enabled=true",
  });
}

Schedule installed_schedule(const system::Environment& env) {
  const auto paths = schedule_paths(env);
  if (!paths) return Schedule::off;
  if (exists(join_path(paths->units, kTimerUnit)) && exists(wants_link(*paths)))
    return Schedule::systemd_timer;
  const std::string entry = join_path(paths->autostart, kAutostartEntry);
  if (exists(entry) && entry_enabled(entry)) return Schedule::autostart;
  return Schedule::off;
}

Result<Schedule> enable_schedule(std::string_view executable, const system::Environment& env) {
  const auto paths = schedule_paths(env);
  if (!paths)
    return Failure{tr("Não foi possível achar a pasta de configuração: HOME não está definido.")};

  if (systemd_session(env)) {
    auto service = service_unit_text(executable);
    if (!service.ok()) return std::move(service.failure());
    if (Status made = toolbox::create_folders(paths->units); !made.ok()) {
      return Failure{fill(tr("Não foi possível criar %1$s: %2$s"),
                          {toolbox::lossy_utf8(paths->units), made.error()})};
    }
    Status done = write_text(paths->units, kServiceUnit, service.value());
    if (done.ok()) done = write_text(paths->units, kTimerUnit, timer_unit_text());
    if (done.ok()) done = run_systemctl({"daemon-reload"}, env);
    if (done.ok()) done = run_systemctl({"enable", "--now", std::string(kTimerUnit)}, env);
    if (!done.ok()) {
      (void)undo_units(*paths, env);
      (void)systemctl({"daemon-reload"}, env);
      return std::move(done.failure());
    }
    if (Status entry = remove_file(join_path(paths->autostart, kAutostartEntry)); !entry.ok()) {
      return std::move(entry.failure());
    }
    return Schedule::systemd_timer;
  }

  auto entry = autostart_entry_text(executable);
  if (!entry.ok()) return std::move(entry.failure());
  if (Status made = toolbox::create_folders(paths->autostart); !made.ok()) {
    // TRANSLATORS: a folder's path, and why it could not be made.
    return Failure{fill(tr("Não foi possível criar %1$s: %2$s"),
                        {toolbox::lossy_utf8(paths->autostart), made.error()})};
  }
  if (Status written = write_text(paths->autostart, kAutostartEntry, entry.value());
      !written.ok()) {
    return std::move(written.failure());
  }
  return Schedule::autostart;
}

Status disable_schedule(const system::Environment& env) {
  const auto paths = schedule_paths(env);
  if (!paths) return toolbox::success();
  Status result = toolbox::success();
  const bool units_there = exists(join_path(paths->units, kTimerUnit)) ||
                           exists(join_path(paths->units, kServiceUnit)) ||
                           exists(wants_link(*paths));
  if (units_there) {
    const bool reachable = manager_reachable(env);
    result = undo_units(*paths, env);
    if (reachable) {
      if (Status reloaded = run_systemctl({"daemon-reload"}, env); result.ok() && !reloaded.ok()) {
        result = std::move(reloaded);
      }
    }
  }
  if (Status entry = remove_file(join_path(paths->autostart, kAutostartEntry));
      result.ok() && !entry.ok()) {
    result = std::move(entry);
  }
  return result;
}

}  // namespace korva::daily
