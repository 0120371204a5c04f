#!/usr/bin/env bash
# Installs what the build needs, builds the tests with sanitizers and runs them all, then builds the
# codec's own tests with optimisation and without sanitizers and runs them: its streams must not
# depend on how the program is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORNA_SANITIZE=ON -DVORNA_BUILD_BENCH=ON
cmake --build "$build"
(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=0
  cd "$build" && ctest --output-on-failure -j "$(nproc)"
)
optimised=build/codec
cmake -S . -B "$optimised" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DVORNA_BUILD_BENCH=OFF
cmake --build "$optimised" --target codec_tests
"$optimised/tests/codec_tests" --gtest_brief=1
