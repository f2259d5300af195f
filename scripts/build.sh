#!/usr/bin/env bash
# Configures and builds Quilo into build/ (or $QUILO_BUILD_DIR). Extra arguments go to cmake.
# QUILO_TARGETS names the targets to build, all when it is empty.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILO_BUILD_DIR:-$root/build}"
launcher=()
# Several builds of the same sources (worktrees, the sanitizer build) share one compiler cache.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  # Debug information names the build folder; sharing objects between folders is fine here.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Warnings are errors here (QUILO_WERROR=OFF to build as a user's cmake does).
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DQUILO_WERROR="${QUILO_WERROR:-ON}" "$@" >/dev/null
targets=()
for target in ${QUILO_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${QUILO_JOBS:-$(nproc)}" "${targets[@]}"
