#!/bin/sh
# Writes src/startup.order: the program's functions in the order they first
# run from start-up to the register screen and Q)uit. The link places them
# together at the front of the program's code (CMakeLists.txt), so that the
# pages the register screen maps are few. Run it after changes to the
# start-up path; a name no longer in the program is passed over.
# Needs tmux, python3 and binutils' nm. Usage: tools/startup-order.sh
set -eu
cd "$(dirname "$0")/.."
build=build-order
out=$(mktemp -d)
trap 'tmux -L draftpen-order kill-server 2>/dev/null || true; rm -rf "$out"' EXIT
g++ -O2 -c tools/startup-hook.cpp -o "$out/hook.o"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRAFTPEN_TESTS=OFF -DDRAFTPEN_STARTUP_ORDER=OFF \
    -DCMAKE_CXX_FLAGS=-finstrument-functions -DCMAKE_EXE_LINKER_FLAGS="$out/hook.o" >/dev/null
cmake --build "$build" --target draftpen -j"$(nproc)" >/dev/null
mkdir "$out/run"
tmux -L draftpen-order new-session -d -x 80 -y 25 -c "$out/run" -e DRAFTPEN_ORDER_OUT="$out/entered" \
    "$PWD/$build/draftpen"
sleep 1; tmux -L draftpen-order send-keys ' '
sleep 1; tmux -L draftpen-order send-keys Q
sleep 1; tmux -L draftpen-order send-keys Y Enter
sleep 1
python3 - "$build/draftpen" "$out/entered" >src/startup.order <<'PY'
import subprocess, sys
program, entered = sys.argv[1], open(sys.argv[2]).read().split()
names = {}
for line in subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True).stdout.splitlines():
    parts = line.split()
    if len(parts) == 3:
        names.setdefault(int(parts[0], 16), parts[2])
hook = next(a for a, n in names.items() if n == "__cyg_profile_func_enter")
load = int(entered[0], 16) - hook
print("# Written by tools/startup-order.sh: the functions start-up and Q)uit run, in order.")
for a in entered[1:]:
    name = names.get(int(a, 16) - load)
    if name and not name.startswith("__cyg_profile"):
        print(name)
PY
echo "wrote src/startup.order ($(grep -vc '^#' src/startup.order) functions)"
