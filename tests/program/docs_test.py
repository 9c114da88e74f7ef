#!/usr/bin/python3
"""What the README, docs/ and the manual page tell a reader to type, or say
of the program, checked against the tree and the built program:

- every ./dev command they name is one ./dev help lists;
- every CMake preset they name exists, of the kind the command takes, and
  every ctest -L or -R they give selects tests in this build; every build
  preset makes warnings errors, as docs/contributing.md says;
- the README gives no counts or sizes (./dev prints them as it plans; the
  measured figures live in docs/performance.md with their date and commit);
- the manual page explains every option --help lists;
- README and manual page say where to report a fault: the maintainer's
  address in debian/control, the one contact there is;
- every setting of a CMake option of the project's that they give
  (`TOVRACALC_NAME=VALUE`) is one that debian/rules or a preset makes.

Usage: docs_test.py SOURCE_DIR PROGRAM BUILD_DIR"""
import json
import os
import re
import subprocess
import sys

source_dir, program, build_dir = sys.argv[1:4]
failures = []


def read(path):
    with open(os.path.join(source_dir, path), encoding="utf-8") as file:
        return file.read()


def markdown_files():
    docs = sorted(os.path.join("docs", name) for name in os.listdir(os.path.join(source_dir, "docs"))
                  if name.endswith(".md"))
    return ["README.md", *docs]


def commands(path):
    """The commands a Markdown file gives in code, one per shell command, with
    comments cut: (line number, command)."""
    found = []
    in_block = False
    for number, line in enumerate(read(path).splitlines(), 1):
        if line.startswith("```"):
            in_block = not in_block
            continue
        spans = [line] if in_block else re.findall(r"`([^`]+)`", line)
        for span in spans:
            for command in re.split(r"&&|;|\|", span.split("#")[0]):
                if command.strip():
                    found.append((number, command.strip()))
    return found


def dev_help():
    """What ./dev help lists: {verb: subcommands}, and the verbs that take an
    argument of their own ("fuzz [S]")."""
    listing = subprocess.run([os.path.join(source_dir, "dev"), "help"], capture_output=True, text=True,
                             check=True).stdout
    verbs, with_argument = {}, set()
    for match in re.finditer(r"^  (\w+)(?: (\w+|\[\w+\]))?  ", listing, re.MULTILINE):
        verb, second = match.groups()
        verbs.setdefault(verb, set())
        if second and second.startswith("["):
            with_argument.add(verb)
        elif second:
            verbs[verb].add(second)
    return verbs, with_argument


def check_dev_command(where, words, verbs, with_argument):
    if len(words) == 1:
        return  # ./dev alone shows its help
    verb = words[1]
    if verb not in verbs:
        failures.append(f"{where}: ./dev has no command \"{verb}\" (./dev help)")
        return
    if len(words) < 3:
        return
    argument = re.fullmatch(r"\d+|\[\w+\]", words[2]) is not None
    if argument and verb not in with_argument:
        failures.append(f"{where}: ./dev {verb} takes no argument (./dev help)")
    elif not argument and words[2] not in verbs[verb]:
        failures.append(f"{where}: ./dev {verb} takes no \"{words[2]}\" (./dev help)")


PRESET_KINDS = {"--workflow": "workflowPresets", "--build": "buildPresets"}


def check_cmake_command(where, words, presets):
    if "--preset" not in words:
        return
    name = words[words.index("--preset") + 1]
    if words[0] == "ctest":
        kind = "testPresets"
    else:
        kind = next((PRESET_KINDS[word] for word in words if word in PRESET_KINDS), "configurePresets")
    names = {preset["name"] for preset in presets.get(kind, []) if not preset.get("hidden")}
    if name not in names:
        failures.append(f"{where}: no {kind[:-7]} preset \"{name}\" in CMakePresets.json "
                        f"(there are {', '.join(sorted(names))})")
    if words[0] == "ctest":
        check_selection(where, words)


def check_selection(where, words):
    """A -L or -R that a reader gives ctest selects at least one test here."""
    selection = []
    for option in ("-L", "-R"):
        if option in words:
            selection += [option, words[words.index(option) + 1]]
    if not selection:
        return
    listed = subprocess.run(["ctest", "--test-dir", build_dir, "-N", *selection], capture_output=True,
                            text=True).stdout
    total = re.search(r"Total Tests: (\d+)", listed)
    if total is None or total.group(1) == "0":
        failures.append(f"{where}: ctest {' '.join(selection)} selects no test")


def check_commands():
    verbs, with_argument = dev_help()
    presets = json.loads(read("CMakePresets.json"))
    for path in markdown_files():
        for number, command in commands(path):
            words = command.split()
            where = f"{path}:{number}"
            if words[0] == "./dev":
                check_dev_command(where, words, verbs, with_argument)
            elif words[0] in ("cmake", "ctest"):
                check_cmake_command(where, words, presets)


def check_warnings_are_errors_in_every_build():
    """docs/contributing.md says so of every configure preset."""
    presets = {preset["name"]: preset for preset in json.loads(read("CMakePresets.json"))["configurePresets"]}

    def setting(preset, name):
        if name in preset.get("cacheVariables", {}):
            return preset["cacheVariables"][name]
        parents = preset.get("inherits", [])
        for parent in [parents] if isinstance(parents, str) else parents:
            found = setting(presets[parent], name)
            if found is not None:
                return found
        return None
    for name, preset in presets.items():
        if not preset.get("hidden") and setting(preset, "CMAKE_COMPILE_WARNING_AS_ERROR") != "ON":
            failures.append(f"the {name} preset does not make warnings errors, as docs/contributing.md says")


def check_readme_gives_no_figures():
    figures = re.findall(r"\b\d[\d,.]*\s*(?:packages|[kMG]i?B|ms|seconds|minutes)\b", read("README.md"))
    if figures:
        failures.append(f"README.md gives figures that go stale: {', '.join(figures)}")


def manual_section(manual, title):
    match = re.search(rf'^\.SH "?{title}"?\n(.*?)(?=^\.SH |\Z)', manual, re.MULTILINE | re.DOTALL)
    return match.group(1) if match else ""


def check_manual_has_every_option():
    manual = read("data/tovracalc.1")
    options = manual_section(manual, "OPTIONS")
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8", LANGUAGE="")
    listing = subprocess.run([program, "--help"], capture_output=True, text=True, env=environment,
                             check=True).stdout
    named = re.findall(r"^\s+((?:--?[\w-]+(?:, )?)+)", listing, re.MULTILINE)
    if not named:
        failures.append(f"--help lists no options: {listing}")
    for spellings in named:
        for option in spellings.split(", "):
            # Qt's options take one dash or two, and --help shows them with two.
            in_roff = r"\\-".join(re.escape(part) for part in option.lstrip("-").split("-"))
            if re.search(rf"(?:\\-){{1,2}}{in_roff}(?!\w|\\-)", options) is None:
                failures.append(f"the manual page's OPTIONS do not explain {option}, which --help lists")


def check_fault_address():
    control = read("debian/control")
    maintainer = re.search(r"^Maintainer: .*<([^>]+)>", control, re.MULTILINE).group(1)
    if maintainer not in read("README.md"):
        failures.append(f"README.md does not say to report faults to {maintainer}, debian/control's maintainer")
    bugs = manual_section(read("data/tovracalc.1"), "REPORTING BUGS")
    if maintainer not in bugs.replace(r"\&", "").replace(r"\-", "-"):
        failures.append(f"the manual page's REPORTING BUGS does not give {maintainer}")


def check_option_settings():
    options = set(re.findall(r"^option\((TOVRACALC_\w+)", read("CMakeLists.txt"), re.MULTILINE))
    rules = read("debian/rules")
    presets = json.loads(read("CMakePresets.json"))["configurePresets"]
    made = {f"{name}={value}" for preset in presets for name, value in preset.get("cacheVariables", {}).items()}
    for path in markdown_files():
        for name, value in re.findall(r"`(TOVRACALC_\w+)=(\w+)`", read(path)):
            if name in options and f"-D{name}={value}" not in rules and f"{name}={value}" not in made:
                failures.append(f"{path} gives {name}={value}, which neither debian/rules nor a preset sets")


check_commands()
check_option_settings()
check_warnings_are_errors_in_every_build()
check_readme_gives_no_figures()
check_manual_has_every_option()
check_fault_address()
for failure in failures:
    print(failure, file=sys.stderr)
if not failures:
    print("every command the docs give exists; the manual page has every option and the fault address")
sys.exit(1 if failures else 0)
