#!/usr/bin/env bash
# The interpreter against python3 and lua on three programs: builds quilo-run and the
# flowcharts if needed, checks that all three languages print the same numbers, then prints
# quilo-run's time divided by python3's and by lua's for each program.
#   bench/compare/run.sh            (QUILO_BUILD_DIR picks another build folder)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${QUILO_BUILD_DIR:-$root/build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target quilo-run make_flowcharts >/dev/null
run="$build/bin/quilo-run"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/make_flowcharts" "$work"

lua=""
for candidate in lua lua5.4 lua5.3; do
  if command -v "$candidate" >/dev/null; then lua="$candidate"; break; fi
done

# Seconds taken by a command; its standard output goes to the file named first.
timed() {
  local out="$1"; shift
  local start end
  start=$(date +%s%N)
  "$@" >"$out"
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}

# The numbers after " = ", one per line; a real written by the language has four decimals.
numbers() { sed -n 's/^.* = *//p' "$1"; }

same_numbers() {
  paste -d' ' <(numbers "$1") <(numbers "$2") |
    awk 'NF != 2 || $1 + 0 != $2 + 0 { bad = 1 } END { exit bad || NR == 0 }'
}

status=0
printf '%-8s %9s %9s %9s %10s %10s\n' program quilo python3 lua quilo/py quilo/lua
for name in sum bubble sieve; do
  tq=$(timed "$work/$name.quilo" "$run" "$work/$name.alg")
  tp=$(timed "$work/$name.py.out" python3 "$here/$name.py")
  tl="-"
  if [ -n "$lua" ]; then tl=$(timed "$work/$name.lua.out" "$lua" "$here/$name.lua"); fi
  if ! same_numbers "$work/$name.quilo" "$work/$name.py.out"; then
    echo "$name: quilo-run and python3 disagree:" >&2
    paste "$work/$name.quilo" "$work/$name.py.out" >&2
    status=1
  fi
  if [ -n "$lua" ] && ! same_numbers "$work/$name.quilo" "$work/$name.lua.out"; then
    echo "$name: quilo-run and lua disagree:" >&2
    paste "$work/$name.quilo" "$work/$name.lua.out" >&2
    status=1
  fi
  rp=$(awk -v q="$tq" -v p="$tp" 'BEGIN { printf "%.2f", q / p }')
  rl="-"
  if [ -n "$lua" ]; then rl=$(awk -v q="$tq" -v l="$tl" 'BEGIN { printf "%.2f", q / l }'); fi
  printf '%-8s %8ss %8ss %8ss %10s %10s\n' "$name" "$tq" "$tp" "$tl" "$rp" "$rl"
done
exit $status
