#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the core's
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer. With QUILO_CHECK_RELEASE=1
# (CI) the Release build is compiled too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

build="${QUILO_BUILD_DIR:-$root/build}"
QUILO_BUILD_DIR="$build" "$root/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300

# The optimised Release build a user may make (-O3), compiled once in CI; its objects stay in
# the compiler cache between runs.
if [ "${QUILO_CHECK_RELEASE:-0}" = 1 ]; then
  QUILO_BUILD_DIR="$root/build-release" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
fi

if [ "${QUILO_SKIP_SANITIZE:-0}" != 1 ]; then
  san="$root/build-sanitize"
  QUILO_BUILD_DIR="$san" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Debug -DQUILO_SANITIZE=ON \
    -DQUILO_WITH_GUI=OFF -DQUILO_WITH_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$san" --output-on-failure --parallel "$(nproc)" --timeout 300
fi
