#!/usr/bin/env bash
# Builds a chosen set of test programs with the address and undefined-behaviour sanitizers (the
# asan preset) and runs them. The set covers the code that reads outside input or keeps
# pointers across calls, where a fault can pass unnoticed in an optimised build: the web
# backend (its HTTP server, forms and stores, the real arena-backend program under attack), the
# game protocol codec and its fuzz replay, the engine core and JSON loaders, request signing,
# and the techniques' casting and contact tests. The whole suite under asan would double the
# CI's time; run `cmake --preset asan && cmake --build --preset asan && ctest --preset asan`
# for everything.
# Usage: scripts/test-asan.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
TARGETS=(
  arena-backend backend_unit_tests backend_integration_tests
  net_tests net_fuzz_replay
  test_engine signin_tests
  arena_techniques_tests arena_casting_tests
)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target "${TARGETS[@]}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Only the programs built above: the others' tests are listed as not built.
ctest --preset asan -j "$jobs" -E "_NOT_BUILT$" "$@"
