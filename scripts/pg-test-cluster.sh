#!/usr/bin/env bash
# Throwaway PostgreSQL cluster for tests and benchmarks, on a loopback port.
#
#   scripts/pg-test-cluster.sh start   creates and starts a cluster, prints its connection URL
#   scripts/pg-test-cluster.sh url     prints the URL of the running cluster
#   scripts/pg-test-cluster.sh stop    stops the cluster and removes its folder
#
# The cluster lives in a fresh temporary folder, listens on 127.0.0.1 only, keeps its socket
# in its own folder and uses a random password (scram-sha-256), which is part of the URL.
# Its folder and URL are remembered in a state file: $ARENA_PG_STATE, by default
# ${TMPDIR:-/tmp}/arena-pg-test-cluster.<uid>.state; set ARENA_PG_STATE to run several
# clusters side by side. ARENA_PG_OPTIONS adds server settings (e.g. "-c fsync=off").
# initdb refuses to run as root, so as root the server runs as the unprivileged user
# $ARENA_PG_USER (default postgres).
set -euo pipefail

PG_VERSION=15
PG_BIN="${ARENA_PG_BIN:-/usr/lib/postgresql/${PG_VERSION}/bin}"
STATE="${ARENA_PG_STATE:-${TMPDIR:-/tmp}/arena-pg-test-cluster.$(id -u).state}"
RUN_USER="${ARENA_PG_USER:-postgres}"
DB_NAME=arena
DB_USER=arena

die() { echo "pg-test-cluster: $*" >&2; exit 1; }

# Runs a command as the cluster's owner: the unprivileged user when we are root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$RUN_USER" -- "$@"
  else
    "$@"
  fi
}

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

read_state() {
  [ -f "$STATE" ] || die "no cluster recorded in $STATE (run start first)"
  # shellcheck disable=SC1090
  . "$STATE"
  [ -n "${CLUSTER_DIR:-}" ] && [ -n "${CLUSTER_URL:-}" ] || die "state file $STATE is incomplete"
}

cmd_start() {
  [ -x "$PG_BIN/initdb" ] || die "PostgreSQL ${PG_VERSION} server programs not found in $PG_BIN"
  if [ -f "$STATE" ]; then
    die "a cluster is already recorded in $STATE; stop it first"
  fi
  local dir password port pwfile
  dir="$(mktemp -d "${TMPDIR:-/tmp}/arena-pg.XXXXXXXX")"
  chmod 0700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    id "$RUN_USER" >/dev/null 2>&1 || { rm -rf "$dir"; die "user $RUN_USER does not exist"; }
    chown "$RUN_USER" "$dir"
  fi
  password="$(od -An -N18 -tx1 /dev/urandom | tr -d ' \n')"
  pwfile="$dir/pwfile"
  ( umask 077; printf '%s\n' "$password" > "$pwfile" )
  [ "$(id -u)" -eq 0 ] && chown "$RUN_USER" "$pwfile"

  if ! as_owner "$PG_BIN/initdb" -D "$dir/data" -U "$DB_USER" --auth=scram-sha-256 \
        --pwfile="$pwfile" --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    die "initdb failed"
  fi
  rm -f "$pwfile"

  local tries=0 started=0
  while [ $tries -lt 20 ]; do
    tries=$((tries + 1))
    port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
    port_free "$port" || continue
    # shellcheck disable=SC2086
    if as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
         -o "-p $port -c listen_addresses=127.0.0.1 -k $dir -c max_connections=200 ${ARENA_PG_OPTIONS:-}" \
         start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ $started -ne 1 ]; then
    cat "$dir/server.log" >&2 2>/dev/null || true
    rm -rf "$dir"
    die "the server did not start"
  fi

  if ! PGPASSWORD="$password" "$PG_BIN/createdb" -h 127.0.0.1 -p "$port" -U "$DB_USER" "$DB_NAME"; then
    as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    die "createdb failed"
  fi

  local url="postgresql://${DB_USER}:${password}@127.0.0.1:${port}/${DB_NAME}"
  ( umask 077; printf 'CLUSTER_DIR=%q\nCLUSTER_URL=%q\n' "$dir" "$url" > "$STATE" )
  echo "$url"
}

cmd_url() {
  read_state
  echo "$CLUSTER_URL"
}

cmd_stop() {
  read_state
  if [ -d "$CLUSTER_DIR/data" ]; then
    as_owner "$PG_BIN/pg_ctl" -D "$CLUSTER_DIR/data" -m fast -w -t 30 stop >/dev/null 2>&1 ||
      as_owner "$PG_BIN/pg_ctl" -D "$CLUSTER_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  case "$CLUSTER_DIR" in
    "${TMPDIR:-/tmp}"/arena-pg.*) rm -rf "$CLUSTER_DIR" ;;
    *) echo "pg-test-cluster: not removing unexpected folder $CLUSTER_DIR" >&2 ;;
  esac
  rm -f "$STATE"
}

case "${1:-}" in
  start) cmd_start ;;
  url) cmd_url ;;
  stop) cmd_stop ;;
  *) echo "usage: $0 start|url|stop" >&2; exit 2 ;;
esac
