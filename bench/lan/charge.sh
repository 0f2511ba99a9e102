#!/usr/bin/env bash
# Load benchmark of the LAN server on loop-back, set against nginx serving the
# very same bytes in the same run, under the same load. Never run by CI.
#
#   bash bench/lan/charge.sh            # as root, or with sudo for apt-get
#
# Measures the program's own build type (scripts/construire.sh's) and prints,
# each figure beside its reference, the ratio and the machine's load:
#   GET /api/wifi/info and GET / (wrk -t4 -c64, one new connection per
#   request) against nginx serving the server's own answers, byte for byte;
#   durable writes/s (every operation id unique, checked) on 10,000 shared
#   records, then again after 10,000 more writes, against one append plus
#   fdatasync of a line of the server's own log on the same disk;
#   GET /api/wifi/snapshot against nginx serving the same bytes (no writer
#   runs meanwhile, and the size is checked after the runs);
#   GET /api/wifi/info while 300 slow-header and 300 idle connections are held.
# The machine may be shared: the load printed with each figure says how far
# the figures can be trusted; the ratios, taken in one run, travel better.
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
cmake -S . -B "$CONSTRUCTION" -DCMAKE_BUILD_TYPE="${TALMOR_TYPE_CONSTRUCTION:-RelWithDebInfo}" \
  -DTALMOR_DIST_DIR="$PWD/$CONSTRUCTION/dist" >/dev/null
cmake --build "$CONSTRUCTION" -j"${JOBS:-4}" --target talmor-harnais-lan talmor_front_end >/dev/null

# On the disk the program writes to, not a memory file system: the syncs count.
travail=$(mktemp -d -p "$PWD/$CONSTRUCTION")
# nginx's workers do not run as this user: they must be able to read its files.
chmod 755 "$travail"
harnais_pid="" nginx_pid="" lents_pid=""
nettoyer() {
  for pid in "$lents_pid" "$nginx_pid"; do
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
instantane() { curl -sf -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o "$1"; }
instantane "$racine/snapshot.json"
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

# Every operation id is new: the run's mark, the wrk thread and its counter
# (wrk seeds every thread alike, so random ids would repeat across threads).
# Repeats answered as idempotent are counted.
cat >"$travail/ecrire.lua" <<LUA
local fils, nombre_fils = {}, 0
function setup(thread)
  nombre_fils = nombre_fils + 1
  thread:set("fil", nombre_fils)
  table.insert(fils, thread)
end
compteur, repetitions = 0, 0
request = function()
  compteur = compteur + 1
  local op = string.format("bench-%s-%d-%d", "$$-$RANDOM", fil, compteur)
  local corps = string.format(
    '{"op_uuid":"%s","type":"upsert","table":"parcelles_terres_vives","record":{"id":"p%d","nom":"x"}}',
    op, math.random(0, 9999))
  return wrk.format("POST", "/api/wifi/mutate", {["Authorization"] = "Bearer $jeton"}, corps)
end
function response(status, headers, body)
  if string.find(body, '"idempotent"', 1, true) then repetitions = repetitions + 1 end
end
function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(fils) do total = total + t:get("repetitions") end
  io.write(string.format("Repetitions: %d\n", total))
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
repetitions = re.search(r"Repetitions: (\d+)", texte)
print(debit, f"{float(p99.group(1)) * facteur:.1f}", non_2xx.group(1) if non_2xx else 0,
      repetitions.group(1) if repetitions else 0, "|", erreurs.group(1) if erreurs else "")'
}
charge() { cut -d' ' -f1-3 /proc/loadavg; }
afficher() {
  local nom=$1 qui=$2 ligne=$3 reference=${4:-}
  read -r debit p99 non_2xx repetitions _ <<<"$ligne"
  printf '%-30s %-24s %10s /s  p99 %8s ms' "$nom" "$qui" "$debit" "$p99"
  [ "$non_2xx" != 0 ] && printf '  (%s réponses non 2xx)' "$non_2xx"
  [ "$repetitions" != 0 ] && printf '  (%s répétitions idempotentes)' "$repetitions"
  [ -n "$reference" ] && printf '  ratio %s  charge %s' "$(python3 -c "print(f'{$debit / $reference:.3f}')")" "$(charge)"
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

# Durable writes: each answer leaves once its write is synced to the disk.
# The reference appends one line of the server's own log and fdatasyncs it,
# in a file beside the server's, as often as it can for the same time.
journal="$travail/etat/TALMOR/com.talmor.bench/wifi_state.log"
reference_disque() {
  python3 - "$journal" "$travail/reference.log" <<'PY'
import os, sys, time
ligne = open(sys.argv[1], "rb").read().rsplit(b"\n", 1)[-1]
d = os.open(sys.argv[2], os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)
n, debut = 0, time.monotonic()
while time.monotonic() - debut < 5:
    os.write(d, b"\n" + ligne)
    os.fdatasync(d)
    n += 1
duree = time.monotonic() - debut
os.close(d)
os.remove(sys.argv[2])
print(f"{n / duree:.2f} 0.0 0 0 |")
PY
}
ecritures() { mesurer -t2 -c8 -d5s --latency -H "Connection: close" -s "$travail/ecrire.lua" "$base"; }
tirer
avant=$(ecritures)
disque_avant=$(reference_disque)
# 10,000 more writes, left unpulled, before the same measure again.
python3 - "$port" "$jeton" "$$-$RANDOM" <<'PY'
import http.client, json, sys
from concurrent.futures import ThreadPoolExecutor
port, jeton, marque = int(sys.argv[1]), sys.argv[2], sys.argv[3]
def ecrire(i):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    corps = json.dumps({"op_uuid": f"ajout-{marque}-{i}", "type": "upsert",
                        "table": "parcelles_terres_vives", "record": {"id": f"p{i % 10000}", "nom": "y"}})
    c.request("POST", "/api/wifi/mutate", corps, {"Authorization": f"Bearer {jeton}"})
    reponse = c.getresponse()
    assert reponse.status == 200 and b"idempotent" not in reponse.read()
    c.close()
with ThreadPoolExecutor(8) as fils:
    list(fils.map(ecrire, range(10000)))
PY
apres=$(ecritures)
disque_apres=$(reference_disque)
read -r debit_disque_avant _ <<<"$disque_avant"
read -r debit_disque_apres _ <<<"$disque_apres"
read -r debit_avant _ <<<"$avant"
afficher "POST /api/wifi/mutate" "10 000 fiches" "$avant" "$debit_disque_avant"
afficher "" "ajout + fdatasync" "$disque_avant"
afficher "" "après 10 000 écritures" "$apres" "$debit_disque_apres"
afficher "" "ajout + fdatasync" "$disque_apres"
afficher "" "après / avant" "$apres" "$debit_avant"
tirer

# The snapshot as it stands after the writes, served by both from the same
# bytes; nothing writes while they are measured.
instantane "$racine/snapshot.json"
chmod a+r "$racine/snapshot.json"
comparer "GET /api/wifi/snapshot" /api/wifi/snapshot snapshot.json -H "Authorization: Bearer $jeton"
instantane "$travail/verification"
if ! cmp -s "$travail/verification" "$racine/snapshot.json"; then
  echo "l'instantané a changé pendant la mesure : chiffres non comparables" >&2
  exit 1
fi
echo "instantané : $(stat -c %s "$racine/snapshot.json") octets des deux côtés"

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
