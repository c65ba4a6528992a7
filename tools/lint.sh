#!/bin/sh
# The habits CI holds the tree to: clang-format (the style of .clang-format,
# nothing to change) over every C++ file, and clang-tidy (the checks of
# .clang-tidy, no finding) over the program's sources.
# Usage: tools/lint.sh [BUILD_DIR]   (default build-lint; configured here)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build-lint}"
files=$(git ls-files '*.cpp' '*.hpp')
clang-format --dry-run --Werror $files
cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DDRAFTPEN_TESTS=OFF >/dev/null
log="$build/clang-tidy.log"
status=0
git ls-files 'src/*.cpp' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1 || status=$?
# clang-tidy counts the warnings it hid from system headers: not findings.
grep -v ' warnings\{0,1\} generated\.$' "$log" || true
[ "$status" -eq 0 ] || { echo "lint: clang-tidy found the above" >&2; exit 1; }
echo "lint: clang-format and clang-tidy clean"
