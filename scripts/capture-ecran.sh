#!/usr/bin/env bash
# Starts the program on a virtual X display, waits for its page and saves a
# picture of the screen. Usage: bash scripts/capture-ecran.sh [picture.png]
# (default build/capture-ecran.png). The web view's data goes to a
# throw-away folder, so the user's own store is never touched. Fails, and
# leaves no picture, when the page never paints.
set -euo pipefail
cd "$(dirname "$0")/.."
sortie=${1:-build/capture-ecran.png}
programme=${TALMOR_PROGRAMME:-build/host/talmor-terres-vives}

command -v import >/dev/null || bash scripts/installer-paquets.sh imagemagick
[ -x "$programme" ] || bash scripts/construire.sh talmor-terres-vives
mkdir -p "$(dirname "$sortie")"
donnees=$(mktemp -d)
trap 'rm -rf "$donnees"' EXIT

# The first paint can take several seconds on a virtual display: the screen
# is taken again each second until the window's top shows more than one
# colour, for at most a minute. Code 2: the program stopped first.
code=0
xvfb-run -a -s "-screen 0 1280x880x24" bash -c '
  XDG_DATA_HOME="$3" "$1" & programme=$!
  while [ "$SECONDS" -lt 60 ]; do
    sleep 1
    kill -0 "$programme" 2>/dev/null || exit 2
    import -window root "$2"
    if [ "$(identify -format "%k" -crop 600x200+0+0 "$2")" -gt 1 ]; then
      kill "$programme"
      exit 0
    fi
  done
  kill "$programme"
  exit 1' _ "$programme" "$sortie" "$donnees" || code=$?
if [ "$code" -ne 0 ]; then
  rm -f "$sortie"
  if [ "$code" -eq 2 ]; then
    echo "Capture impossible : le programme s'est arrêté avant d'afficher sa page." >&2
  else
    echo "Capture impossible : la page du programme ne s'est pas affichée en une minute." >&2
  fi
  exit 1
fi
echo "$sortie"
