#!/usr/bin/env bash
# Benchmark of arena-backend with wrk, beside nginx serving a static file of the ranking reply's
# size: login and ranking reads on SQLite and on PostgreSQL (a throwaway cluster from
# scripts/pg-test-cluster.sh). Loopback only; a few seconds per case.
#
#   bench/backend/run.sh [BUILD_DIR]
#
# BUILD_DIR holds backend/arena-backend and bench/backend/bench_backend_forms (default:
# $ARENA_BUILD_DIR, else build/release). Settings from the environment: DURATION (seconds per
# case, 5), CONNECTIONS (32), WRK_THREADS (4), BACKEND_THREADS (64; the HTTP library gives each
# open connection a thread, so at least CONNECTIONS), DB_CONNECTIONS (PostgreSQL pool, 32),
# LOGIN_FORMS (pre-signed logins per login case, 300000), SKIP_PG=1 to leave PostgreSQL out.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-${ARENA_BUILD_DIR:-$ROOT/build/release}}"
BACKEND="$BUILD/backend/arena-backend"
FORMS_TOOL="$BUILD/bench/backend/bench_backend_forms"
DURATION="${DURATION:-5}"
CONNECTIONS="${CONNECTIONS:-32}"
WRK_THREADS="${WRK_THREADS:-4}"
BACKEND_THREADS="${BACKEND_THREADS:-64}"
DB_CONNECTIONS="${DB_CONNECTIONS:-32}"
LOGIN_FORMS="${LOGIN_FORMS:-300000}"
HERE="$ROOT/bench/backend"

for tool in wrk nginx curl; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done
for bin in "$BACKEND" "$FORMS_TOOL"; do
  [ -x "$bin" ] || { echo "run.sh: $bin not built (ninja -C $BUILD arena-backend bench_backend_forms)" >&2; exit 1; }
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/arena-backend-bench.XXXXXX")"
export ARENA_PG_STATE="$WORK/pg.state"
# The game-server key whose receipts the benchmark's scores carry, and its public half.
RECEIPT_SEED="$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')"
RECEIPT_KEY="$("$FORMS_TOOL" --receipt-seed "$RECEIPT_SEED" --print-receipt-key)"
BACKEND_PID=""
NGINX_PID=""
PG_STARTED=0

cleanup() {
  [ -n "$BACKEND_PID" ] && kill "$BACKEND_PID" 2>/dev/null && wait "$BACKEND_PID" 2>/dev/null || true
  [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null || true
  [ "$PG_STARTED" -eq 1 ] && "$ROOT/scripts/pg-test-cluster.sh" stop || true
  rm -rf "$WORK"
}
trap cleanup EXIT

free_port() {
  local port
  while :; do
    port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# Converts wrk's "1.23ms" / "456.00us" / "1.20s" to milliseconds.
to_ms() {
  awk -v v="$1" 'BEGIN {
    if (v ~ /us$/) { sub(/us$/, "", v); printf "%.3f", v / 1000 }
    else if (v ~ /ms$/) { sub(/ms$/, "", v); printf "%.3f", v }
    else if (v ~ /s$/) { sub(/s$/, "", v); printf "%.3f", v * 1000 }
    else printf "%s", v }'
}

RESULTS="$WORK/results.txt"
: > "$RESULTS"

# run_wrk NAME URL [SCRIPT [SCRIPT ARGUMENTS...]]
run_wrk() {
  local name="$1" url="$2"
  shift 2
  local out="$WORK/wrk-$(echo "$name" | tr ' /()' '____').txt"
  local script=()
  if [ $# -gt 0 ]; then
    script=(-s "$1")
    shift
  fi
  wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency "${script[@]}" "$url" \
    ${1+--} "$@" > "$out" 2>&1 || true
  local rps p50 p90 p99 bad errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$out")
  p50=$(to_ms "$(awk '$1 == "50%" {print $2}' "$out")")
  p90=$(to_ms "$(awk '$1 == "90%" {print $2}' "$out")")
  p99=$(to_ms "$(awk '$1 == "99%" {print $2}' "$out")")
  bad=$(awk '/Non-2xx or 3xx responses:/ {print $5}' "$out")
  if [ -z "$rps" ]; then
    echo "run.sh: wrk gave no result for $name:" >&2
    tail -5 "$out" >&2
  fi
  errors=$(awk '/Socket errors:/ {gsub(",", ""); print $4 + $6 + $8 + $10}' "$out")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${rps:-?}" "${p50:-?}" "${p90:-?}" \
    "${p99:-?}" "${bad:-0}" "${errors:-0}" >> "$RESULTS"
  echo "  $name: ${rps:-?} req/s, p99 ${p99:-?} ms"
}

# start_backend DB [extra serve options...]: sets BACKEND_PID and BACKEND_PORT.
start_backend() {
  local db="$1"
  shift
  rm -f "$WORK/ready"
  "$BACKEND" serve --port 0 --db "$db" --threads "$BACKEND_THREADS" --db-connections "$DB_CONNECTIONS" \
    --signing-key "$WORK/signing.key" --ready-file "$WORK/ready" \
    --log-file "$WORK/backend.log" --rate 1000000000 --burst 1000000000 --receipt-key "$RECEIPT_KEY" "$@" &
  BACKEND_PID=$!
  for _ in $(seq 1 500); do
    [ -s "$WORK/ready" ] && break
    kill -0 "$BACKEND_PID" 2>/dev/null || { tail -5 "$WORK/backend.log" >&2; exit 1; }
    sleep 0.02
  done
  BACKEND_PORT=$(cat "$WORK/ready")
}

stop_backend() {
  kill "$BACKEND_PID" 2>/dev/null || true
  wait "$BACKEND_PID" 2>/dev/null || true
  BACKEND_PID=""
}

# bench_engine LABEL DB: fixtures, ranking reads (cached and not), logins.
bench_engine() {
  local label="$1" db="$2"
  echo "$label:"
  start_backend "$db"
  "$FORMS_TOOL" --port "$BACKEND_PORT" --receipt-seed "$RECEIPT_SEED" --players 50 --forms "$LOGIN_FORMS" \
    --out "$WORK/forms.txt" > /dev/null
  curl -s -X POST -d 'ref=get&uniqueId=global&rankType=daily&gameId=1' \
    "http://127.0.0.1:$BACKEND_PORT/ranking/list" > "$WORK/ranking-reply.json"
  run_wrk "$label ranking read" "http://127.0.0.1:$BACKEND_PORT" "$HERE/ranking.lua"
  run_wrk "$label login" "http://127.0.0.1:$BACKEND_PORT" "$HERE/login.lua" \
    "$WORK/forms.txt" "$WRK_THREADS"
  stop_backend
  start_backend "$db" --ranking-cache-ms 0
  run_wrk "$label ranking read (no cache)" "http://127.0.0.1:$BACKEND_PORT" "$HERE/ranking.lua"
  stop_backend
}

echo "arena-backend benchmark: ${DURATION}s per case, wrk -t$WRK_THREADS -c$CONNECTIONS," \
  "backend --threads $BACKEND_THREADS --db-connections $DB_CONNECTIONS, $(nproc) cores"

bench_engine "sqlite" "sqlite:$WORK/bench.db"
REPLY_SIZE=$(stat -c %s "$WORK/ranking-reply.json")

if [ "${SKIP_PG:-0}" != "1" ]; then
  PG_URL=$("$ROOT/scripts/pg-test-cluster.sh" start)
  PG_STARTED=1
  bench_engine "postgresql" "$PG_URL"
fi

# nginx serving the ranking reply as a static file of the same size, configured as one would
# for speed: a worker per core, long keep-alive, buffered access log (the backend buffers its
# request log too).
echo "nginx:"
mkdir -p "$WORK/www"
cp "$WORK/ranking-reply.json" "$WORK/www/ranking.json"
chmod 755 "$WORK" "$WORK/www"
chmod 644 "$WORK/www/ranking.json"
NGINX_PORT=$(free_port)
cat > "$WORK/nginx.conf" <<CONF
worker_processes auto;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log $WORK/nginx-access.log combined buffer=64k flush=1s;
  default_type application/json;
  sendfile on;
  tcp_nodelay on;
  keepalive_requests 1000000;
  open_file_cache max=16 inactive=60s;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    root $WORK/www;
  }
}
CONF
nginx -p "$WORK" -c "$WORK/nginx.conf" -g 'daemon off;' &
NGINX_PID=$!
for _ in $(seq 1 100); do
  curl -s -o /dev/null "http://127.0.0.1:$NGINX_PORT/ranking.json" && break
  kill -0 "$NGINX_PID" 2>/dev/null || { cat "$WORK/nginx-error.log" >&2; exit 1; }
  sleep 0.05
done
cmp -s <(curl -s "http://127.0.0.1:$NGINX_PORT/ranking.json") "$WORK/ranking-reply.json" ||
  { echo "run.sh: nginx does not serve the ranking reply" >&2; exit 1; }
run_wrk "nginx static file" "http://127.0.0.1:$NGINX_PORT/ranking.json"

echo
echo "ranking reply: $REPLY_SIZE bytes (50 rows); latencies in ms"
awk -F'\t' 'BEGIN { printf "%-34s %12s %9s %9s %9s %9s %8s\n", "case", "requests/s", "p50",
                     "p90", "p99", "non-2xx", "sock-err" }
             { printf "%-34s %12s %9s %9s %9s %9s %8s\n", $1, $2, $3, $4, $5, $6, $7 }' "$RESULTS"
awk -F'\t' '{ rps[$1] = $2; p99[$1] = $5 }
  END {
    n = rps["nginx static file"]
    split("sqlite postgresql", engines, " ")
    for (i = 1; i <= 2; i++) {
      k = engines[i] " ranking read"
      if (!(k in rps) || n == 0) continue
      printf "%s: %.0f%% of the nginx rate (target 30%%), p99 %.2f ms (target under 10 ms)\n",
        k, 100 * rps[k] / n, p99[k]
    }
  }' "$RESULTS"
