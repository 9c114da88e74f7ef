#!/usr/bin/python3
"""Starts Orca as /usr/bin/orca does, with two changes for a test session:
its debug file is written line by line (Orca opens it block-buffered, so
what it spoke would show up late or never), and Orca does not refuse to
start because some other session of the same user runs an Orca too.

Usage: orca_launcher.py DEBUG_FILE"""
import builtins
import importlib.machinery
import importlib.util
import sys

debug_file = sys.argv[1]
loader = importlib.machinery.SourceFileLoader("orca_launcher_main", "/usr/bin/orca")
launcher = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(launcher)


def open_line_buffered(file, mode="r", *args, **options):
    if file == debug_file:
        options.update(buffering=1, encoding="utf-8")
        return builtins.open(file, mode, **options)
    return builtins.open(file, mode, *args, **options)


launcher.open = open_line_buffered
# Named otherOrcas in Orca 43, other_orcas in later releases.
for name in ("otherOrcas", "other_orcas"):
    if hasattr(launcher, name):
        setattr(launcher, name, lambda: [])
sys.argv = ["orca", "--debug-file=" + debug_file]
sys.exit(launcher.main())
