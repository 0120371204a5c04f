#!/usr/bin/env bash
# Installs what the build needs, builds the editor and starts it on the given ROM,
# or on a sample ROM made by the sample-ROM builder when none is given.
set -euo pipefail
# A ROM named relative to the folder the command was given in: made absolute before the script
# moves to the repository, where the same name would name another file or none.
args=()
for arg in "$@"; do
  case "$arg" in
    -* | /*) args+=("$arg") ;;
    *) args+=("$PWD/$arg") ;;
  esac
done
set -- ${args[@]+"${args[@]}"}
cd "$(dirname "$0")/.."
# VORNA_RUN_DRY=1: print the folder and the arguments the editor would start with, one a line,
# and stop before anything is installed or built (for the script's own test).
if [ "${VORNA_RUN_DRY:-}" = 1 ]; then
  printf '%s\n' "$PWD" "$@"
  exit 0
fi
bash scripts/setup.sh
build=build/run
# Unity groups and ld.lld, as scripts/test.sh: without them a clean build takes twice as long.
fast=(-DVORNA_UNITY_BUILD=ON -DVORNA_LLD=ON)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_BUILD_BENCH=OFF "${fast[@]}"
cmake --build "$build" --target vorna-ko make-sample-rom
if [ $# -gt 0 ]; then
  exec "$build/vorna-ko" "$@"
fi
# No ROM given: a sample ROM with its own program folder (the shipped Files/ plus the sample's
# tables), so the sample's tables never mix with the ones beside the executable.
# It is made once and then kept, with the edits made to it; later starts reopen it with the
# windows and the room of the last close, as the settings keep them.
home="$build/sample-home"
first=()
if [ ! -f "$home/Sample.sfc" ]; then
  mkdir -p "$home"
  cp -r Files "$home/"
  "$build/tests/support/make-sample-rom" "$home/Sample.sfc" --files "$home"
  first=(--no-reopen "$home/Sample.sfc")
fi
export VORNA_KO_HOME="$home"
exec "$build/vorna-ko" ${first[@]+"${first[@]}"}
