#!/usr/bin/env bash
# Builds the game (release preset) and starts it; extra arguments go to `arena`.
# With no arguments the game plays on an embedded server and backend on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target arena
exec ./build/release/src/app/arena "$@"
