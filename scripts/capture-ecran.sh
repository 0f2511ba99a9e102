#!/usr/bin/env bash
# Starts the program on a virtual X display, waits for its page and saves a
# picture of the screen. Usage: bash scripts/capture-ecran.sh [picture.png]
# (default build/capture-ecran.png). The web view's data goes to a
# throw-away folder, so the user's own store is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
sortie=${1:-build/capture-ecran.png}
programme=${TALMOR_PROGRAMME:-build/host/talmor-terres-vives}

if ! command -v import >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq imagemagick >/dev/null
fi
[ -x "$programme" ] || bash scripts/construire.sh
mkdir -p "$(dirname "$sortie")"
donnees=$(mktemp -d)
trap 'rm -rf "$donnees"' EXIT

# The first paint can take several seconds on a virtual display: the screen
# is taken again each second until the window's top shows more than one
# colour, for at most a minute.
xvfb-run -a -s "-screen 0 1280x880x24" bash -c '
  XDG_DATA_HOME="$3" "$1" & programme=$!
  for _ in $(seq 60); do
    sleep 1
    import -window root "$2"
    [ "$(identify -format "%k" -crop 600x200+0+0 "$2")" -gt 1 ] && break
  done
  kill "$programme"' _ "$programme" "$sortie" "$donnees"
echo "$sortie"
