#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quilo. Arguments go to Quilo (a document to open).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# A user's build: a newer compiler's new warnings do not stop it.
QUILO_WERROR="${QUILO_WERROR:-OFF}" "$root/scripts/build.sh"
exec "${QUILO_BUILD_DIR:-$root/build}/bin/Quilo" "$@"
