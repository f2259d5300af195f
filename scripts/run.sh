#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quilo. Arguments go to Quilo (a document to open).
# Quilo starts from build/program, its own copy of the program folder that the package build
# stages (build/package/stage): the examples, the help and the extensions are beside it as in an
# installation, and the files it writes there stay out of the package (scripts/program-copy.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# A user's build: a newer compiler's new warnings do not stop it.
QUILO_WERROR="${QUILO_WERROR:-OFF}" "$root/scripts/build.sh"
build="${QUILO_BUILD_DIR:-$root/build}"
"$root/scripts/program-copy.sh" "$build/package/stage" "$build/program"
exec "$build/program/Quilo" "$@"
