#!/usr/bin/env bash
# Runs one arena-server per processor core on consecutive ports, each pinned to its core, and
# stops them all on SIGINT or SIGTERM. Rooms live in the process that created them, so clients
# list every host:port (data/servers.json) and spread over them.
#
#   scripts/run-servers.sh [--bin PATH] [--count N] [--first-port P] [--bind ADDR] [--log-dir DIR] [-- SERVER ARGS...]
set -euo pipefail

usage() {
    cat <<'EOF'
Usage: scripts/run-servers.sh [options] [-- arena-server arguments...]

Starts one arena-server per core (or --count of them) on ports first-port, first-port+1, ...,
each pinned to one core with taskset, and waits; SIGINT or SIGTERM stops them all politely.
Each server's log goes to DIR/arena-server-PORT.log.

  --bin PATH         the arena-server binary (default build/release/server/arena-server)
  --count N          servers to start (default: the number of cores)
  --first-port P     port of the first server (default 7777)
  --bind ADDR        address every server listens on (default 127.0.0.1)
  --log-dir DIR      where the logs go (default ./server-logs)
  --help             this text
EOF
}

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/release/server/arena-server"
count="$(nproc 2>/dev/null || echo 1)"
first=7777
bind=127.0.0.1
logdir=./server-logs
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --bin) bin="$2"; shift 2 ;;
        --count) count="$2"; shift 2 ;;
        --first-port) first="$2"; shift 2 ;;
        --bind) bind="$2"; shift 2 ;;
        --log-dir) logdir="$2"; shift 2 ;;
        --help|-h) usage; exit 0 ;;
        --) shift; extra=("$@"); break ;;
        *) echo "run-servers: unknown option $1 (try --help)" >&2; exit 2 ;;
    esac
done
case "$count" in ''|*[!0-9]*) echo "run-servers: --count needs a number" >&2; exit 2 ;; esac
case "$first" in ''|*[!0-9]*) echo "run-servers: --first-port needs a number" >&2; exit 2 ;; esac
if [ "$count" -lt 1 ] || [ $((first + count - 1)) -gt 65535 ]; then
    echo "run-servers: --count must be at least 1 and the ports must end by 65535" >&2
    exit 2
fi
[ -x "$bin" ] || { echo "run-servers: no arena-server at $bin (build it, or give --bin)" >&2; exit 1; }
mkdir -p "$logdir"
cores="$(nproc 2>/dev/null || echo 1)"

pids=()
stop() {
    echo "run-servers: stopping ${#pids[@]} servers"
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    exit 0
}
trap stop INT TERM

for ((i = 0; i < count; i++)); do
    port=$((first + i))
    core=$((i % cores))
    log="$logdir/arena-server-$port.log"
    taskset -c "$core" "$bin" --port "$port" --bind "$bind" "${extra[@]}" >"$log" 2>&1 &
    pids+=("$!")
    echo "run-servers: arena-server on $bind:$port, core $core, pid $!, log $log"
done
# A server that cannot open its port exits at once: say so rather than wait for nothing.
sleep 1
for ((i = 0; i < count; i++)); do
    if ! kill -0 "${pids[$i]}" 2>/dev/null; then
        echo "run-servers: the server on port $((first + i)) stopped at once; see its log" >&2
    fi
done
wait
