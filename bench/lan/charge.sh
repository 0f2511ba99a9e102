#!/usr/bin/env bash
# Load benchmark of the LAN server on loop-back, each figure set against nginx
# serving a file of the same size in the same run, printed as a ratio
# (server requests per second / nginx requests per second). Never run by CI.
#
#   bash bench/lan/charge.sh            # as root, or with sudo for apt-get
#
# Measures, one new connection per request (the server closes every one):
#   GET /api/wifi/info, GET /, and GET /api/wifi/snapshot with 10,000 shared
#   records while 10 clients keep posting writes (the owner pulls every 2 s).
set -euo pipefail
cd "$(dirname "$0")/../.."

DUREE=${DUREE:-10s}
CONSTRUCTION=${CONSTRUCTION:-build-bench}

installer() {
  local manquants=()
  command -v wrk >/dev/null || manquants+=(wrk)
  command -v nginx >/dev/null || manquants+=(nginx)
  [ ${#manquants[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${manquants[@]}"
}
installer
cmake -S . -B "$CONSTRUCTION" -DTALMOR_DIST_DIR="$PWD/$CONSTRUCTION/dist" >/dev/null
cmake --build "$CONSTRUCTION" -j"$(nproc)" --target talmor-harnais-lan talmor_front_end >/dev/null

travail=$(mktemp -d)
harnais_pid="" nginx_pid="" tirage_pid=""
nettoyer() {
  [ -n "$tirage_pid" ] && kill "$tirage_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  exec 3>&- 2>/dev/null || true
  [ -n "$harnais_pid" ] && wait "$harnais_pid" 2>/dev/null || true
  rm -rf "$travail"
}
trap nettoyer EXIT

# The owner's snapshot: one manager account and 10,000 plots.
python3 - "$travail/demarrer.json" <<'PY'
import json, sys
fiches = [{"id": f"p{i}", "nom": f"Parcelle {i}", "surface": i % 50, "version_enregistrement": 1}
          for i in range(10000)]
snapshot = {"app_nom": "TALMOR", "identifiant_paquet": "com.talmor.bench",
            "comptes": [{"id": "c1", "identifiant": "bench", "role": "gestionnaire", "actif": True,
                         "sel_hex": "00", "pin_hash_hex": "ab"}],
            "invitations": [], "tables": {"parcelles_terres_vives": fiches}, "tombstones": []}
open(sys.argv[1], "w").write(json.dumps({"commande": "demarrer", "port": 65535, "snapshot": snapshot}) + "\n")
PY

mkfifo "$travail/ordres"
"$CONSTRUCTION/lan/talmor-harnais-lan" "$travail/etat" "$CONSTRUCTION/dist" <"$travail/ordres" >"$travail/reponses" &
harnais_pid=$!
exec 3>"$travail/ordres"
cat "$travail/demarrer.json" >&3
for _ in $(seq 50); do [ -s "$travail/reponses" ] && break; sleep 0.1; done
port=$(head -1 "$travail/reponses" | python3 -c 'import json,sys; print(json.load(sys.stdin)["port"])')
base="http://127.0.0.1:$port"
jeton=$(curl -s -X POST "$base/api/wifi/login" -d '{"identifiant":"bench","pin_hash_hex":"ab"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
( while true; do echo '{"commande":"tirer"}' >&3; sleep 2; done ) &
tirage_pid=$!

# nginx on loop-back with files of the answers' sizes.
mkdir -p "$travail/nginx/racine"
curl -s "$base/api/wifi/info" -o "$travail/nginx/racine/info.json"
curl -s "$base/" -o "$travail/nginx/racine/index.html"
curl -s -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o "$travail/nginx/racine/snapshot.json"
port_nginx=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$travail/nginx/nginx.conf" <<CONF
daemon off; worker_processes auto; pid $travail/nginx/nginx.pid; error_log $travail/nginx/erreurs.log;
events {}
http {
  access_log off; client_body_temp_path $travail/nginx; proxy_temp_path $travail/nginx;
  fastcgi_temp_path $travail/nginx; uwsgi_temp_path $travail/nginx; scgi_temp_path $travail/nginx;
  server { listen 127.0.0.1:$port_nginx; root $travail/nginx/racine; keepalive_timeout 0; }
}
CONF
nginx -c "$travail/nginx/nginx.conf" &
nginx_pid=$!
sleep 0.5

cat >"$travail/ecrire.lua" <<LUA
local compteur = 0
request = function()
  compteur = compteur + 1
  local op = string.format("bench-%d-%d-%d", math.random(1e9), os.time(), compteur)
  local corps = string.format(
    '{"op_uuid":"%s","type":"upsert","table":"parcelles_terres_vives","record":{"id":"p%d","nom":"x"}}',
    op, math.random(0, 9999))
  return wrk.format("POST", "/api/wifi/mutate", {["Authorization"] = "Bearer $jeton"}, corps)
end
LUA

debit() { wrk -t2 -c"$1" -d"$DUREE" -H "Connection: close" "${@:2}" | awk '/Requests\/sec/ {print $2}'; }
comparer() {
  local nom=$1 serveur=$2 reference=$3
  printf '%-48s serveur %10s req/s   nginx %10s req/s   ratio %s\n' "$nom" "$serveur" "$reference" \
    "$(python3 -c "print(f'{$serveur / $reference:.3f}')")"
}

comparer "GET /api/wifi/info" "$(debit 16 "$base/api/wifi/info")" "$(debit 16 "http://127.0.0.1:$port_nginx/info.json")"
comparer "GET /" "$(debit 16 "$base/")" "$(debit 16 "http://127.0.0.1:$port_nginx/index.html")"
wrk -t2 -c10 -d"$DUREE" -H "Connection: close" -s "$travail/ecrire.lua" "$base" >"$travail/ecritures.txt" &
ecrivains=$!
instantane=$(debit 4 -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot")
wait "$ecrivains"
comparer "GET /api/wifi/snapshot (10 000 fiches, 10 écrivains)" "$instantane" \
  "$(debit 4 "http://127.0.0.1:$port_nginx/snapshot.json")"
echo "écritures pendant la lecture : $(awk '/Requests\/sec/ {print $2}' "$travail/ecritures.txt") req/s"
