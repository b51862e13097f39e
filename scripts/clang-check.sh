#!/usr/bin/env bash
# Builds a few libraries with clang, so that code only GCC accepts is caught without a second
# full build: the drawing library (art, sprites, text), the HTTP server and the web backend,
# and the game protocol. The whole tree builds with clang too:
#   CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja && cmake --build build/clang
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "clang-check: clang++ is not installed" >&2; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARENA_BUILD_BENCH=OFF >/dev/null
cmake --build build/clang -j "$jobs" --target arena_render arena_http_server arena_backend arena_net
echo "clang-check: done"
