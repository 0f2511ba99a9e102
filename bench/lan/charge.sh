#!/usr/bin/env bash
# Load benchmark of the LAN server on loop-back, set against nginx serving the
# very same bytes in the same run, under the same load. Never run by CI.
#
#   bash bench/lan/charge.sh            # as root, or with sudo for apt-get
#
# Prints requests/s and the 99th percentile (wrk -t4 -c64, one new connection
# per request; nginx also with keep-alive) for:
#   GET /api/wifi/info, GET /, and GET /api/wifi/snapshot with 10,000 shared
#   records while 10 clients keep posting writes to the server (during the
#   nginx runs too) and the owner pulls every 2 s;
# then the writes/s with an empty queue and with 2,000 unpulled writes, and
# GET /api/wifi/info while 300 slow-header and 300 idle connections are held.
set -euo pipefail
cd "$(dirname "$0")/../.."

DUREE=${DUREE:-10s}
CONSTRUCTION=${CONSTRUCTION:-build-bench}
CHARGE="-t4 -c64 -d$DUREE --latency"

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
cmake -S . -B "$CONSTRUCTION" -DCMAKE_BUILD_TYPE=Release -DTALMOR_DIST_DIR="$PWD/$CONSTRUCTION/dist" >/dev/null
cmake --build "$CONSTRUCTION" -j"${JOBS:-4}" --target talmor-harnais-lan talmor_front_end >/dev/null

travail=$(mktemp -d)
# nginx's workers do not run as this user: they must be able to read its files.
chmod 755 "$travail"
harnais_pid="" nginx_pid="" tirage_pid="" lents_pid=""
nettoyer() {
  for pid in "$tirage_pid" "$lents_pid" "$nginx_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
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
tirer() { echo '{"commande":"tirer"}' >&3; }

# nginx on loop-back serving the server's own answers, byte for byte.
racine="$travail/nginx/racine"
mkdir -p "$racine"
curl -sf "$base/api/wifi/info" -o "$racine/info.json"
curl -sf "$base/" -o "$racine/index.html"
curl -sf -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o "$racine/snapshot.json"
chmod -R a+rX "$travail/nginx"
port_nginx=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$travail/nginx/nginx.conf" <<CONF
daemon off; worker_processes auto; pid $travail/nginx/nginx.pid; error_log $travail/nginx/erreurs.log;
events { worker_connections 4096; }
http {
  access_log off; client_body_temp_path $travail/nginx; proxy_temp_path $travail/nginx;
  fastcgi_temp_path $travail/nginx; uwsgi_temp_path $travail/nginx; scgi_temp_path $travail/nginx;
  server { listen 127.0.0.1:$port_nginx; root $racine; }
}
CONF
nginx -c "$travail/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do curl -s "http://127.0.0.1:$port_nginx/" -o /dev/null && break; sleep 0.1; done
nginx_url="http://127.0.0.1:$port_nginx"

# Before any figure: nginx answers 200 with exactly the bytes the server sent.
for fichier in info.json index.html snapshot.json; do
  code=$(curl -s -o "$travail/verification" -w '%{http_code}' "$nginx_url/$fichier")
  if [ "$code" != 200 ] || ! cmp -s "$travail/verification" "$racine/$fichier"; then
    echo "nginx ne sert pas $fichier tel quel (HTTP $code) : mesure abandonnée" >&2
    exit 1
  fi
done
echo "nginx sert les mêmes octets (instantané : $(stat -c %s "$racine/snapshot.json") octets)"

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

# "requests/s p99_ms non_2xx" of one wrk run.
mesurer() {
  wrk "$@" | python3 -c '
import re, sys
texte = sys.stdin.read()
debit = re.search(r"Requests/sec:\s+([\d.]+)", texte).group(1)
p99 = re.search(r"^\s+99%\s+([\d.]+)(us|ms|s)\s*$", texte, re.M)
facteur = {"us": 0.001, "ms": 1, "s": 1000}[p99.group(2)]
non_2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", texte)
erreurs = re.search(r"Socket errors: (.*)", texte)
print(debit, f"{float(p99.group(1)) * facteur:.1f}", non_2xx.group(1) if non_2xx else 0,
      "|", erreurs.group(1) if erreurs else "")'
}
afficher() {
  local nom=$1 qui=$2 ligne=$3 reference=${4:-}
  read -r debit p99 non_2xx _ <<<"$ligne"
  printf '%-30s %-22s %10s req/s  p99 %8s ms' "$nom" "$qui" "$debit" "$p99"
  [ "$non_2xx" != 0 ] && printf '  (%s réponses non 2xx)' "$non_2xx"
  [ -n "$reference" ] && printf '  ratio %s' "$(python3 -c "print(f'{$debit / $reference:.3f}')")"
  printf '\n'
}
# The server against nginx closing each connection, then nginx keeping them.
comparer() {
  local nom=$1 chemin=$2 fichier=$3; shift 3
  local serveur nginx_ferme nginx_garde
  serveur=$(mesurer $CHARGE -H "Connection: close" "$@" "$base$chemin")
  nginx_ferme=$(mesurer $CHARGE -H "Connection: close" "$nginx_url/$fichier")
  nginx_garde=$(mesurer $CHARGE "$nginx_url/$fichier")
  local reference
  read -r reference _ <<<"$nginx_ferme"
  afficher "$nom" "serveur" "$serveur" "$reference"
  afficher "" "nginx (fermeture)" "$nginx_ferme"
  afficher "" "nginx (keep-alive)" "$nginx_garde"
}

comparer "GET /api/wifi/info" /api/wifi/info info.json
comparer "GET /" / index.html

# Ten writers and the owner's pull run through all three snapshot runs.
( while true; do tirer; sleep 2; done ) &
tirage_pid=$!
wrk -t2 -c10 -d600s -H "Connection: close" -s "$travail/ecrire.lua" "$base" >/dev/null &
ecrivains=$!
comparer "GET /api/wifi/snapshot" /api/wifi/snapshot snapshot.json -H "Authorization: Bearer $jeton"
kill "$ecrivains" "$tirage_pid" 2>/dev/null || true
wait "$ecrivains" "$tirage_pid" 2>/dev/null || true
tirage_pid=""

# Writes with the queue emptied by a pull, then with 2,000 unpulled writes.
ecritures() { mesurer -t2 -c8 -d5s --latency -H "Connection: close" -s "$travail/ecrire.lua" "$base"; }
tirer; sleep 1
vide=$(ecritures)
tirer; sleep 1
python3 - "$port" "$jeton" <<'PY'
import http.client, json, sys
port, jeton = int(sys.argv[1]), sys.argv[2]
for i in range(2000):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    corps = json.dumps({"op_uuid": f"prefill-{i}", "type": "upsert", "table": "parcelles_terres_vives",
                        "record": {"id": f"p{i}", "nom": "y"}})
    c.request("POST", "/api/wifi/mutate", corps, {"Authorization": f"Bearer {jeton}"})
    assert c.getresponse().status == 200
    c.close()
PY
pleine=$(ecritures)
read -r debit_vide _ <<<"$vide"
afficher "POST /api/wifi/mutate" "file vide" "$vide"
afficher "" "2 000 non tirées" "$pleine" "$debit_vide"
tirer

# 300 connections trickling their headers one byte a second and 300 silent
# ones, each reopened when the server closes it, while wrk asks for the info.
python3 - "$port" <<'PY' &
import socket, sys, time
port = int(sys.argv[1])
def ouvrir(lent):
    s = socket.create_connection(("127.0.0.1", port))
    s.setblocking(False)
    if lent:
        s.send(b"GET /api/wifi/info HTTP/1.1\r\nX-Lent: ")
    return s
lents = [ouvrir(True) for _ in range(300)]
muets = [ouvrir(False) for _ in range(300)]
while True:
    time.sleep(1)
    for liste, lent in ((lents, True), (muets, False)):
        for i, s in enumerate(liste):
            try:
                if lent:
                    s.send(b"a")
                elif s.recv(1, socket.MSG_PEEK) == b"":
                    raise OSError
            except BlockingIOError:
                pass
            except OSError:
                s.close()
                liste[i] = ouvrir(lent)
PY
lents_pid=$!
sleep 3
afficher "GET /api/wifi/info" "600 lents ou muets" "$(mesurer $CHARGE -H "Connection: close" "$base/api/wifi/info")"
