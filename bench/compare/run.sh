#!/usr/bin/env bash
# The interpreter against python3 and lua on six programs: builds quilo-run and the
# flowcharts if needed, checks that all three languages print the same numbers, then prints
# quilo-run's time divided by python3's and by lua's for each program. Each program runs
# QUILO_RUNS times (default 3) as a pair of runs, one per language in turn; the times and the
# ratios shown are the medians over those rounds, so a busy machine skews them less. Then the
# peak memory of one run of each.
#   bench/compare/run.sh [PROGRAM...]   (QUILO_BUILD_DIR picks another build folder)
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

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

runs="${QUILO_RUNS:-3}"
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then programs=(sum bubble sieve text matrix builtins); fi

status=0
printf '%-8s %9s %9s %9s %10s %10s\n' program quilo python3 lua quilo/py quilo/lua
for name in "${programs[@]}"; do
  tqs=() tps=() tls=() rps=() rls=()
  for ((round = 0; round < runs; round++)); do
    tq=$(timed "$work/$name.quilo" "$run" "$work/$name.alg")
    tp=$(timed "$work/$name.py.out" python3 "$here/$name.py")
    tqs+=("$tq") tps+=("$tp")
    rps+=("$(awk -v q="$tq" -v p="$tp" 'BEGIN { printf "%.3f", q / p }')")
    if [ -n "$lua" ]; then
      tl=$(timed "$work/$name.lua.out" "$lua" "$here/$name.lua")
      tls+=("$tl")
      rls+=("$(awk -v q="$tq" -v l="$tl" 'BEGIN { printf "%.3f", q / l }')")
    fi
  done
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
  tq=$(printf '%s\n' "${tqs[@]}" | median)
  tp=$(printf '%s\n' "${tps[@]}" | median)
  rp=$(printf '%s\n' "${rps[@]}" | median)
  tl="-" rl="-"
  if [ -n "$lua" ]; then
    tl=$(printf '%s\n' "${tls[@]}" | median)
    rl=$(printf '%s\n' "${rls[@]}" | median | awk '{ printf "%.2f", $1 }')
  fi
  printf '%-8s %8ss %8ss %8ss %10.2f %10s\n' "$name" "$tq" "$tp" "$tl" "$rp" "$rl"
done

# Peak resident memory of one run of each, as /usr/bin/time -v reports it.
peak() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}
if [ -x /usr/bin/time ]; then
  printf '\n%-8s %12s %12s %12s\n' program "quilo KiB" "python3 KiB" "lua KiB"
  for name in "${programs[@]}"; do
    mq=$(peak "$run" "$work/$name.alg")
    mp=$(peak python3 "$here/$name.py")
    ml="-"
    if [ -n "$lua" ]; then ml=$(peak "$lua" "$here/$name.lua"); fi
    printf '%-8s %12s %12s %12s\n' "$name" "$mq" "$mp" "$ml"
  done
fi
exit $status
