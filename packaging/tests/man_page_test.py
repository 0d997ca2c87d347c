#!/usr/bin/env python3
"""A manual page against the program it documents, in the page's language.

    man_page_test.py KORVA MAN_PAGE SOURCE_DIR [LOCALE]

LOCALE (LANG for korva, C.UTF-8 unless given) picks the language of the help
texts the page is compared with, and the section names: Korva's own
Brazilian Portuguese (packaging/korva.1) or English (packaging/korva.en.1).

- man and groff render it without a warning;
- its COMANDOS are the commands of `korva --help`;
- the synopsis lines of each command (a command may have several) name
  exactly the options of `korva COMMAND --help`, its own or its actions'
  ("add --code CÓDIGO"), besides --help and --version, which have a line of
  their own; and every option has its entry under OPÇÕES;
- the exit statuses of `korva --help` are under STATUS DE SAÍDA;
- every environment variable the sources read is under AMBIENTE.
"""
import os
import re
import subprocess
import sys

korva, man_page, sources = sys.argv[1:4]
locale = sys.argv[4] if len(sys.argv) > 4 else "C.UTF-8"
problems = []

# Each language's words for the page's sections and the help's parts.
TERMS = {
    "pt": {"commands": "COMANDOS", "synopsis": "SINOPSE", "options": "OPÇÕES", "statuses": "STATUS DE SAÍDA",
           "environment": "AMBIENTE", "help_commands": "Comandos:", "any_command": "[COMANDO]",
           "help_statuses": r"^Saída: (.*)$", "status": r"\b(\d+) quando"},
    "en": {"commands": "COMMANDS", "synopsis": "SYNOPSIS", "options": "OPTIONS", "statuses": "EXIT STATUS",
           "environment": "ENVIRONMENT", "help_commands": "Commands:", "any_command": "[COMMAND]",
           "help_statuses": r"^Exit status: (.*)$", "status": r"\b(\d+) when"},
}
terms = TERMS["en" if locale.startswith("en") else "pt"]


def check(ok, text):
    if not ok:
        problems.append(text)


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


# Rendering: no warnings from man (as lintian runs it) nor from groff.
env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
rendered = run("man", "--warnings", "-l", man_page, env=env)
check(rendered.returncode == 0 and rendered.stderr == "",
      f"man --warnings -l: status {rendered.returncode}, {rendered.stderr!r}")
groff = run("groff", "-ww", "-z", "-k", "-man", man_page)
check(groff.returncode == 0 and groff.stderr == "",
      f"groff -ww -z -man: status {groff.returncode}, {groff.stderr!r}")

# The page as text, wide enough that no line wraps, split into its sections.
wide = run("man", "-l", man_page, env=dict(env, MANWIDTH="250")).stdout
sections = {}
name = None
for line in wide.splitlines():
    if re.match(r"^\S", line):
        name = line.strip()
        sections[name] = []
    elif name:
        sections[name].append(line)


def tags(section):
    """The words that open a tagged paragraph (7 spaces in) of a section."""
    return {line.split()[0].rstrip(",") for line in sections.get(section, [])
            if re.match(r"^ {7}\S", line)}


def long_options(text):
    return set(re.findall(r"(?<![\w-])--[a-z]+(?:-[a-z]+)*", text))


def help_text(*arguments):
    result = run(korva, *arguments, env={"PATH": os.environ["PATH"], "LANG": locale})
    check(result.returncode == 0, f"korva {' '.join(arguments)}: status {result.returncode}")
    return result.stdout


main_help = help_text("--help")
commands = re.findall(r"^  ([a-z]+)  ", main_help.split(terms["help_commands"])[1].split("\n\n")[0], re.M)
check(commands, "no commands found in korva --help")
check(tags(terms["commands"]) == set(commands),
      f"{terms['commands']}: {sorted(tags(terms['commands']))}, korva --help: {sorted(commands)}")

synopsis = {}
for line in sections.get(terms["synopsis"], []):
    words = line.split()
    if len(words) >= 2 and words[0] == "korva":
        synopsis.setdefault(words[1], set()).update(long_options(line))
common = long_options(main_help)  # --help and --version
check(common == {"--help", "--version"}, f"korva --help lists {sorted(common)}")
check(synopsis.get(terms["any_command"]) == common, "no synopsis line for --help and --version")

every_option = set(common)
for command in commands:
    text = help_text(command, "--help")
    # The entries of its table: options, and actions with theirs.
    options = long_options("\n".join(line for line in text.splitlines() if re.match(r"^  \S", line)))
    check(common <= options, f"korva {command} --help lacks {sorted(common - options)}")
    every_option |= options
    check(synopsis.get(command) == options - common,
          f"the synopsis of {command}: {sorted(synopsis.get(command, []))}, "
          f"korva {command} --help: {sorted(options - common)}")
entries = set()
for line in sections.get(terms["options"], []):
    if re.match(r"^ {7}-", line):
        entries |= long_options(line)
check(entries == every_option,
      f"{terms['options']} has entries for {sorted(entries)}, the help texts list {sorted(every_option)}")

statuses = re.search(terms["help_statuses"], main_help, re.M)
check(statuses is not None, "korva --help gives no exit statuses")
if statuses:
    listed = set(re.findall(terms["status"], statuses.group(1)))
    check(listed and listed <= tags(terms["statuses"]),
          f"{terms['statuses']}: {sorted(tags(terms['statuses']))}, korva --help: {sorted(listed)}")

# The environment variables the sources read by name.
read = set()
pattern = re.compile(r'(?:getenv|\.get|value_or_empty)\("([A-Z][A-Z0-9_]*)"\)')
for folder, _, files in os.walk(sources):
    for file in files:
        if file.endswith((".cpp", ".hpp")) and "macos" not in file:
            with open(os.path.join(folder, file), encoding="utf-8") as f:
                read |= set(pattern.findall(f.read()))
documented = set(re.findall(r"\b[A-Z][A-Z0-9_]+\b", " ".join(
    line for line in sections.get(terms["environment"], []) if re.match(r"^ {7}\S", line))))
check(len(read) > 5, f"only {sorted(read)} found in {sources}")
check(read <= documented, f"{terms['environment']} lacks {sorted(read - documented)}")

for text in problems:
    print("FAIL:", text, file=sys.stderr)
if problems:
    sys.exit(1)
print(f"PASS: {len(commands)} commands, {len(every_option)} options, "
      f"{len(read)} environment variables")
