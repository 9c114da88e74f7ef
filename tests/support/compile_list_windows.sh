#!/bin/sh
# Compiles the window finder that tests/support/CMakeLists.txt builds as
# list_windows, for where no build tree is at hand: the package check and
# the package's autopkgtest, which test the packaged program.
# Usage: compile_list_windows.sh OUTPUT
set -e
here=$(dirname "$(realpath "$0")")
"${CXX:-c++}" -std=c++20 -O2 -I "$here/.." "$here/list_windows.cpp" "$here/x11_windows.cpp" -lX11 -o "$1"
