#!/usr/bin/env bash
# scripts/run.sh started from another folder: a ROM named relative to that folder reaches the
# editor as the same file by its absolute name; absolute names and options pass as they are.
# The script's dry run prints the folder it moved to and the editor's arguments, one a line.
set -euo pipefail
script="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
repo="$(cd "$(dirname "$script")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/roms/sub" "$work/elsewhere"
touch "$work/roms/My Hack.sfc" "$work/roms/sub/b.smc"
failures=0
# check FOLDER EXPECTED... -- ARGS...: run.sh started in FOLDER with ARGS prints the repository
# and then EXPECTED.
check() {
  local folder="$1"; shift
  local expected=()
  while [ "$1" != "--" ]; do expected+=("$1"); shift; done
  shift
  local printed
  printed="$(cd "$folder" && VORNA_RUN_DRY=1 bash "$script" "$@")"
  local want
  want="$(printf '%s\n' "$repo" ${expected[@]+"${expected[@]}"})"
  if [ "$printed" != "$want" ]; then
    echo "FAILED in $folder with: $*"
    echo "  printed: $printed"
    echo "  wanted:  $want"
    failures=$((failures + 1))
    return
  fi
  # Each file named exists by the name the editor gets.
  local line
  while IFS= read -r line; do
    case "$line" in
      *.sfc | *.smc) [ -f "$line" ] || { echo "FAILED: $line is no file"; failures=$((failures + 1)); } ;;
    esac
  done <<<"$printed"
}
check "$work/roms" "$work/roms/My Hack.sfc" -- "My Hack.sfc"
check "$work/roms" "$work/roms/./sub/b.smc" -- ./sub/b.smc
check "$work/elsewhere" "$work/elsewhere/../roms/sub/b.smc" -- ../roms/sub/b.smc
check "$work/elsewhere" "$work/roms/sub/b.smc" -- "$work/roms/sub/b.smc"
check "$work/elsewhere" --no-reopen "$work/elsewhere/../roms/My Hack.sfc" -- --no-reopen "../roms/My Hack.sfc"
check "$work/elsewhere" -- 
if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "run.sh: relative ROM names reach the editor whole"
