#!/usr/bin/env bash
# Builds the front-end, the asset table and the program into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE="${TALMOR_TYPE_CONSTRUCTION:-RelWithDebInfo}" >/dev/null
cmake --build build -j"$(nproc)"
