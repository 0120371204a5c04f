#!/usr/bin/env bash
# Installs what the build needs, builds the tests with sanitizers and runs them all, then builds the
# codec's own tests with optimisation and without sanitizers and runs them: its streams must not
# depend on how the program is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Unity groups and ld.lld: without them a clean build takes twice as long on a small machine.
fast=(-DVORNA_UNITY_BUILD=ON -DVORNA_LLD=ON)
build=build/test
# The benchmarks are not built here: no test runs them, and their times are taken in a build
# without sanitizers. -DVORNA_BUILD_BENCH=ON builds them beside the tests.
# clang compiles the sanitized tests in well under half the time g++ takes (an unoptimised test
# file with its hundreds of EXPECTs most of all); the optimised codec tests below stay with g++, so
# both compilers build the codec.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DVORNA_SANITIZE=ON \
  -DVORNA_BUILD_BENCH=OFF "${fast[@]}"
cmake --build "$build"
(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=0
  cd "$build"
  # Every test runs the program in a folder of its own: a file the run leaves in the build folder
  # (settings, temporary files beside a test program) is one a later test or run would read.
  # ctest's own records and the test fonts' cache are the run's.
  started="$(mktemp)"
  status=0
  # Twice as many tests as cores: a test that waits for a timer, an outside program or a quiet
  # second leaves its core to another instead of idle. A sanitized test program takes up to about
  # 1 GB, so no more at once than the gigabytes free.
  at_once=$((2 * $(nproc)))
  free_gb="$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || true)"
  if [ -n "$free_gb" ] && [ "$free_gb" -lt "$at_once" ]; then
    at_once=$((free_gb > 1 ? free_gb : 1))
  fi
  ctest --output-on-failure -j "$at_once" || status=$?
  left="$(find . -newer "$started" -type f -not -path './Testing/*' -not -path './test-fonts/cache/*')"
  rm -f "$started"
  if [ -n "$left" ]; then
    echo "The tests left files in the build folder:" >&2
    echo "$left" >&2
    status=1
  fi
  exit "$status"
)
optimised=build/codec
cmake -S . -B "$optimised" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DVORNA_BUILD_BENCH=OFF "${fast[@]}"
cmake --build "$optimised" --target codec_tests
"$optimised/tests/codec_tests" --gtest_brief=1
