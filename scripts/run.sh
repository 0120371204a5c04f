#!/usr/bin/env bash
# Installs what the build needs, builds the editor and starts it on the given ROM,
# or on a sample ROM made by the sample-ROM builder when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_BUILD_BENCH=OFF
cmake --build "$build" --target vorna-ko make-sample-rom
rom="${1:-}"
if [ -z "$rom" ]; then
  rom="$build/sample/Sample.sfc"
  mkdir -p "$build/sample"
  "$build/tests/support/make-sample-rom" "$rom" --files "$build"
fi
exec "$build/vorna-ko" "$rom"
