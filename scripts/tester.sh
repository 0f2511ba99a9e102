#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Each runner
# prints its own summary; the script fails when any of them fails.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/installer-dependances.sh || exit 1
bash scripts/construire.sh || exit 1

echecs=()
etape() {
  local nom=$1; shift
  echo "=== $nom"
  "$@" || echecs+=("$nom")
}

etape "types TypeScript" npx tsc --noEmit -p tsconfig.json
etape "tests unitaires du front-end" npx vitest run
etape "tests natifs" xvfb-run -a ctest --test-dir build --output-on-failure -j"$(nproc)"
etape "tests de bout en bout" npx vitest run --config e2e/vitest.config.ts --passWithNoTests

if [ ${#echecs[@]} -gt 0 ]; then
  echo "Échecs : ${echecs[*]}"
  exit 1
fi
echo "Toutes les suites sont passées."
