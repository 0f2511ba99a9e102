#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Each runner
# prints its own summary; the script fails when any of them fails.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/installer-dependances.sh || exit 1
bash scripts/construire.sh || exit 1

echecs=()
reussies=0
etape() {
  local nom=$1; shift
  echo "=== $nom"
  if "$@"; then reussies=$((reussies + 1)); else echecs+=("$nom"); fi
}

etape "types TypeScript" npx tsc --noEmit -p tsconfig.json
etape "tests unitaires du front-end" npx vitest run
etape "compatibilité des navigateurs" npx vite-node scripts/compatibilite/verifierDist.ts
etape "tests natifs" xvfb-run -a ctest --test-dir build --output-on-failure -j"$(nproc)"
etape "tests de bout en bout" npx vitest run --config e2e/vitest.config.ts --passWithNoTests
etape "route WebKit" xvfb-run -a npx vitest run --config e2e/webkit/vitest.config.ts

[ ${#echecs[@]} -gt 0 ] && echo "Échecs : ${echecs[*]}"
echo "suites: $reussies passed, ${#echecs[@]} failed"
[ ${#echecs[@]} -eq 0 ]
