#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, then the npm packages.
# Runs as root or as any user (sudo is asked only for missing system
# packages); packages already present are not fetched again.
set -euo pipefail
cd "$(dirname "$0")/.."

paquets=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev nlohmann-json3-dev libbrotli-dev libssl-dev
  zlib1g-dev # gzip for the shared copy: browsers offer brotli only over https, and phones reach the LAN server over plain http
  libwebkit2gtk-4.1-dev libx11-dev
  xvfb xauth curl xdg-utils chromium
  webkit2gtk-driver # WebKitWebDriver, which drives the installed WebKitGTK's MiniBrowser on the WebKit road
  poppler-utils # pdfinfo, pdftotext and pdftoppm read the PDFs the tests render
)
# A Node.js installed outside Debian's packages serves as well.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  paquets+=(nodejs npm)
fi
bash scripts/installer-paquets.sh "${paquets[@]}"

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
