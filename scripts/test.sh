#!/usr/bin/env bash
# Builds everything and runs every test twice: in a normal optimised build and
# in a build with AddressSanitizer and UndefinedBehaviorSanitizer. Then builds
# the fuzz targets with clang (only the libraries they read through) and runs
# each for a short while on its stored corpus: a finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSOMNEXA_SANITIZE=ON -DSOMNEXA_BENCH=OFF -DSOMNEXA_SCREENS=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

# The fuzz targets in a build of their own: clang (libFuzzer), no windows, and
# only the libraries the targets read through (about 90 steps). Debug builds
# those quickest; each target then runs SOMNEXA_FUZZ_SECONDS (15) on its corpus.
CC=clang CXX=clang++ cmake -S . -B build-fuzz-ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSOMNEXA_FUZZ=ON \
  -DSOMNEXA_GUI=OFF -DSOMNEXA_BENCH=OFF -DSOMNEXA_SCREENS=OFF
cmake --build build-fuzz-ci --target somnexa_fuzz_targets -j"$jobs"
ctest --test-dir build-fuzz-ci --output-on-failure -L fuzz -j"$jobs"
