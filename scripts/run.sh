#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quilo. Arguments go to Quilo (a document to open).
# Quilo starts from build/program, its own copy of the program folder that the package build
# stages: the examples, the help and the extensions are beside it as in an installation, and the
# files it writes there stay out of the package (scripts/program-copy.sh).
# The build is a user's, in a folder of its own (build/run): a newer compiler's new warnings do
# not stop it, and scripts/test.sh, which makes them errors in build/, never rebuilds it, so going
# from one script to the other rebuilds only what changed. It builds only what it starts from:
# the staged program folder, with the program, its tools and extensions; no tests, no benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${QUILO_BUILD_DIR:-$root/build}"
QUILO_BUILD_DIR="$build/run" QUILO_WERROR="${QUILO_WERROR:-OFF}" QUILO_TARGETS=quilo_package "$root/scripts/build.sh"
"$root/scripts/program-copy.sh" "$build/run/package/stage" "$build/program"
exec "$build/program/Quilo" "$@"
