#!/usr/bin/env bash
# Builds into build/: everything (the front-end, the asset table, the program,
# the test programs), or only the targets given, with what they need.
# Usage: bash scripts/construire.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE="${TALMOR_TYPE_CONSTRUCTION:-RelWithDebInfo}" >/dev/null
cibles=()
for cible in "$@"; do cibles+=(--target "$cible"); done
cmake --build build -j"$(nproc)" "${cibles[@]}"
