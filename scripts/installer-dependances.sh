#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, then the npm packages.
# Runs as root; packages already present are not fetched again.
set -euo pipefail
cd "$(dirname "$0")/.."

paquets=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev nlohmann-json3-dev libbrotli-dev libssl-dev
  libwebkit2gtk-4.1-dev
  xvfb xauth curl xdg-utils chromium
  poppler-utils # pdfinfo, pdftotext and pdftoppm read the PDFs the tests render
  nodejs npm
)
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
# A Node.js installed outside Debian's packages serves as well.
if command -v node >/dev/null && command -v npm >/dev/null; then
  manquants=("${manquants[@]/nodejs}"); manquants=("${manquants[@]/npm}")
fi
manquants=($(printf '%s\n' "${manquants[@]}" | grep -v '^$' || true))
if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installation : ${manquants[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${manquants[@]}" >/dev/null
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
