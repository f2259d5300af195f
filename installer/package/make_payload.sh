#!/usr/bin/env bash
# Stages the program folder, packs it into one MSZIP cabinet with gcab and appends it with its
# trailer to the bare installer. Every file gets the same time and a fixed mode and the names
# are sorted, so the same inputs always give the same cabinet bytes.
#   make_payload.sh STAGE CABINET INSTALLER EXAMPLES_TOOL LIST_TOOL STRIP [STORED=SOURCE]...
# A SOURCE may be a folder (copied whole); "STORED=?SOURCE" is skipped when SOURCE is missing.
# The bare installer is staged as "Uninstall" and is the head of INSTALLER.
set -euo pipefail
stage=$1 cab=$2 installer=$3 examples=$4 list=$5 strip=$6
shift 6
epoch=1767225600   # 2026-01-01 00:00:00 UTC
runnable=(Quilo quilo-extension-check Uninstall)

rm -rf "$stage"
mkdir -p "$stage"
libraries=()
for pair in "$@"; do
  stored=${pair%%=*}
  source=${pair#*=}
  if [[ $source == \?* ]]; then
    source=${source#\?}
    [[ -e $source ]] || { echo "make_payload: $stored left out ($source is not built)"; continue; }
  fi
  mkdir -p "$(dirname "$stage/$stored")"
  if [[ -d $source ]]; then
    cp -R "$source" "$stage/$stored"
  else
    cp "$source" "$stage/$stored"
  fi
  case $stored in
    Quilo|quilo-extension-check|Uninstall|Extensions/*.so)
      [[ -n $strip ]] && "$strip" --strip-debug "$stage/$stored" ;;
  esac
  [[ $stored == Extensions/*.so ]] && libraries+=("$(basename "$stored")")
done

"$examples" "$stage/Examples"
"$list" "$stage" "${libraries[@]}"

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
for name in "${runnable[@]}"; do [[ -f $stage/$name ]] && chmod 0755 "$stage/$name"; done
find "$stage" -exec touch -h -d "@$epoch" {} +

# gcab stores local times: the same zone every time.
mapfile -t files < <(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort)
rm -f "$cab"
(cd "$stage" && TZ=UTC gcab -c -z "$cab" "${files[@]}")

offset=$(stat -c %s "$stage/Uninstall")
tmp="$installer.tmp"
cat "$stage/Uninstall" "$cab" >"$tmp"
printf 'QUILOCAB' >>"$tmp"
for i in 0 1 2 3 4 5 6 7; do
  printf "\\$(printf '%03o' $(((offset >> (8 * i)) & 255)))" >>"$tmp"
done
chmod 0755 "$tmp"
mv "$tmp" "$installer"
