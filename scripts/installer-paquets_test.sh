#!/usr/bin/env bash
# Checks who installs what in installer-paquets.sh, with fake id, dpkg-query,
# sudo and apt-get first on a PATH of their own: nothing is installed.
set -uo pipefail
script="$(cd "$(dirname "$0")" && pwd)/installer-paquets.sh"
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

outils="$travail/outils"
mkdir -p "$outils"
for outil in bash env grep cat; do ln -s "$(command -v "$outil")" "$outils/$outil"; done
cat >"$outils/id" <<'FAUX'
#!/bin/sh
echo "$FAUX_UID"
FAUX
cat >"$outils/dpkg-query" <<'FAUX'
#!/bin/sh
for demande; do :; done
for p in $FAUX_INSTALLES; do [ "$p" = "$demande" ] && { printf 'install ok installed'; exit 0; }; done
exit 1
FAUX
cat >"$outils/apt-get" <<'FAUX'
#!/bin/sh
echo "apt-get $*" >>"$JOURNAL"
FAUX
chmod +x "$outils"/id "$outils"/dpkg-query "$outils"/apt-get
avec_sudo="$travail/avec-sudo"
mkdir -p "$avec_sudo"
cat >"$avec_sudo/sudo" <<'FAUX'
#!/bin/sh
echo "sudo" >>"$JOURNAL"
exec "$@"
FAUX
chmod +x "$avec_sudo/sudo"

echecs=0
# cas <name> <uid> <installed> <with sudo: oui|non> <expected code> <expected log>
cas() {
  local nom=$1 uid=$2 installes=$3 sudo=$4 code_attendu=$5 journal_attendu=$6
  local chemin="$outils"
  [ "$sudo" = oui ] && chemin="$avec_sudo:$outils"
  : >"$travail/journal"
  PATH="$chemin" FAUX_UID=$uid FAUX_INSTALLES=$installes JOURNAL="$travail/journal" \
    bash "$script" cmake libssl-dev >"$travail/sortie" 2>"$travail/erreurs"
  local code=$?
  local journal
  journal=$(cat "$travail/journal")
  if [ "$code" != "$code_attendu" ] || [ "$journal" != "$journal_attendu" ]; then
    echo "ÉCHEC $nom : code $code (attendu $code_attendu), journal :"
    echo "$journal"
    cat "$travail/erreurs"
    echecs=$((echecs + 1))
  else
    echo "ok $nom"
  fi
}

cas "root, rien ne manque" 0 "cmake libssl-dev" non 0 ""
cas "root, un paquet manque" 0 "cmake" non 0 "apt-get update -qq
apt-get install -y -qq libssl-dev"
cas "utilisateur, rien ne manque" 1000 "cmake libssl-dev" oui 0 ""
cas "utilisateur, sudo pour ce qui manque" 1000 "" oui 0 "sudo
apt-get update -qq
sudo
apt-get install -y -qq cmake libssl-dev"
cas "utilisateur sans sudo" 1000 "libssl-dev" non 1 ""
grep -q "^Paquets système manquants : cmake. Installez-les en root" "$travail/erreurs" ||
  { echo "ÉCHEC message sans sudo : $(cat "$travail/erreurs")"; echecs=$((echecs + 1)); }

[ "$echecs" -eq 0 ]
