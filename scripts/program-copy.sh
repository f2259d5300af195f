#!/usr/bin/env bash
# Makes or refreshes PROGRAM, a copy of the staged program folder STAGE, to start Quilo from:
#   program-copy.sh STAGE PROGRAM
# What the program writes beside itself (settings, window layout, recovery copies) stays in the
# copy and never reaches the stage that the cabinet is packed from. A file is refreshed from the
# stage while the copy still holds it as it was copied (PROGRAM.sha256 records that); one changed
# in the copy since (the extension list after the extension manager's Ok, an edited example) is
# kept, with a note. A file the stage no longer ships goes, unless it was changed in the copy.
set -euo pipefail
stage=$1 program=$2
record="$program.sha256"
if [[ ! -x $stage/Quilo ]]; then
  echo "program-copy: $stage holds no program; the package build did not run" >&2
  exit 1
fi

declare -A copied=()
if [[ -f $record ]]; then
  while read -r sum name; do [[ -n $name ]] && copied[$name]=$sum; done <"$record"
fi
checksum() { sha256sum <"$1" | cut -d' ' -f1; }
# True when the copy's file is still the one taken from the stage, or is not there at all.
untouched() {
  local path=$program/$1
  [[ -e $path || -L $path ]] || return 0
  [[ -n ${copied[$1]:-} && -f $path && ! -L $path ]] || return 1
  [[ $(checksum "$path") == "${copied[$1]}" ]]
}

mkdir -p "$program"
mapfile -t files < <(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort)
declare -A staged=()
for name in "${files[@]}"; do staged[$name]=1; done
kept=()
for name in "${!copied[@]}"; do
  [[ -n ${staged[$name]:-} ]] && continue
  if untouched "$name"; then rm -f -- "$program/$name"; else kept+=("$name"); fi
done
entries=()
for name in "${files[@]}"; do
  if untouched "$name"; then
    mkdir -p "$(dirname "$program/$name")"
    cp --remove-destination --preserve=mode "$stage/$name" "$program/$name"
    entries+=("$(checksum "$stage/$name") $name")
  else
    kept+=("$name")
    [[ -n ${copied[$name]:-} ]] && entries+=("${copied[$name]} $name")
  fi
done
printf '%s\n' "${entries[@]}" >"$record.tmp"
mv "$record.tmp" "$record"
for name in "${kept[@]}"; do
  echo "program-copy: kept $program/$name, changed there since it was copied (delete it to take the built one)" >&2
done
