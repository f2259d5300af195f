#!/usr/bin/env bash
# Builds the fuzz harnesses of the file readers with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each one for a while. A finding stops with status 1
# and leaves the input that caused it in the harness's folder under the build folder.
#
#   scripts/fuzz.sh [--seconds N] [--build-dir DIR] [--jobs N] [HARNESS...]
#
# Harnesses: alg_reader, settings_reader, extension_list (all by default). The default run is
# ten minutes each, one after another; the test suite runs each for a few seconds. Inputs that
# reach new code are kept in DIR/corpus/HARNESS, so a later run goes on from there.
# Exit status 77: clang or libFuzzer is missing (nothing was run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=600
build="$root/build-fuzz"
jobs="${QUILO_JOBS:-4}"
harnesses=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --build-dir) build="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) harnesses+=("$1"); shift ;;
  esac
done
[ ${#harnesses[@]} -gt 0 ] || harnesses=(alg_reader settings_reader extension_list)

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed (scripts/setup.sh installs it); fuzzing skipped"
  exit 77
fi
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/err"; then
  echo "fuzz.sh: clang++ cannot build a libFuzzer program; fuzzing skipped"
  cat "$probe/err"
  exit 77
fi

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILO_FUZZ=ON -DQUILO_WITH_GUI=OFF -DQUILO_WITH_BENCH=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

status=0
for h in "${harnesses[@]}"; do
  work="$build/corpus/$h"
  found="$build/findings/$h"
  mkdir -p "$work" "$found"
  seeds=()
  [ -d "$root/tests/fuzz/seeds/$h" ] && seeds=("$root/tests/fuzz/seeds/$h")
  dict=()
  [ -f "$root/tests/fuzz/$h.dict" ] && dict=(-dict="$root/tests/fuzz/$h.dict")
  log="$build/$h.log"
  echo "== $h: $seconds s"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/fuzz_$h" "$work" "${seeds[@]}" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$found/" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
    grep -E '^#[0-9]+ *DONE' "$log" | tail -1 || true
  else
    status=1
    echo "fuzz.sh: $h found a fault; the input is in $found, the log in $log"
    tail -40 "$log"
  fi
done
exit $status
