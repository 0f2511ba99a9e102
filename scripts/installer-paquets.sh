#!/usr/bin/env bash
# Installs those of the Debian packages given as arguments that are missing.
# Root installs them directly; any other user is asked for sudo, and only
# when a package is missing, so a machine already set up needs no rights.
set -euo pipefail

manquants=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  administrateur=()
elif command -v sudo >/dev/null; then
  administrateur=(sudo)
  echo "Paquets système manquants : ${manquants[*]} ; sudo demande le droit de les installer."
else
  echo "Paquets système manquants : ${manquants[*]}. Installez-les en root" \
    "(apt-get install ${manquants[*]}) ou installez sudo, puis relancez." >&2
  exit 1
fi
echo "Installation : ${manquants[*]}"
"${administrateur[@]}" apt-get update -qq
"${administrateur[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq "${manquants[@]}" >/dev/null
