#!/usr/bin/env bash
# Installs what is missing, builds what running needs (the front-end, the
# asset table and the program, no test program), and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installer-dependances.sh
bash scripts/construire.sh talmor-terres-vives
exec build/host/talmor-terres-vives
