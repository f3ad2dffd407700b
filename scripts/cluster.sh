#!/usr/bin/env bash
# The shared ranking on one machine, for tests and benchmarks: a throwaway PostgreSQL cluster
# (initdb into a temporary folder, loopback only, run as an unprivileged user when started by root),
# N ricochet-rankd instances sharing it and one signing secret, and HAProxy in front of them with
# deploy/haproxy.cfg.
#
#   scripts/cluster.sh start [--instances N]   (default 3) last line: url=<balancer URL> key=<API key>
#   scripts/cluster.sh stop                    stops everything start started and removes its folder
#
# Environment: RANKD (the ricochet-rankd to run; default build/release, else build/debug),
# RANKD_ARGS (more flags for every instance), CLUSTER_DIR (where it keeps its state; default
# ${TMPDIR:-/tmp}/ricochet-cluster). The database trusts every local connection: it is for this
# machine's tests only, never for players.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
state="${CLUSTER_DIR:-${TMPDIR:-/tmp}/ricochet-cluster}"

die() { echo "cluster.sh: $*" >&2; exit 1; }

# A TCP port on 127.0.0.1 that nothing listens on now.
free_port() {
  local port
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  die "no free port found"
}

# Runs a command as the database's user (PostgreSQL refuses to run as root).
as_db_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$db_user" -- "$@"; else "$@"; fi
}

start() {
  local instances=3
  while [ $# -gt 0 ]; do
    case "$1" in
      --instances) instances="${2:?--instances needs a number}"; shift 2 ;;
      *) die "unknown option $1 (start [--instances N])" ;;
    esac
  done
  [[ "$instances" =~ ^[1-9][0-9]*$ ]] || die "--instances must be a whole number from 1"
  [ -e "$state" ] && die "$state exists: run 'scripts/cluster.sh stop' first"

  local rankd="${RANKD:-}"
  if [ -z "$rankd" ]; then
    for candidate in "$root/build/release/apps/rankd/ricochet-rankd" "$root/build/debug/apps/rankd/ricochet-rankd"; do
      if [ -x "$candidate" ]; then rankd="$candidate"; break; fi
    done
  fi
  [ -x "$rankd" ] || die "no ricochet-rankd: build it (cmake --build --preset release --target ricochet-rankd) or set RANKD"
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  [ -x "$bin/initdb" ] || die "no PostgreSQL server under /usr/lib/postgresql (scripts/install-deps.sh)"
  command -v haproxy >/dev/null || die "no haproxy (scripts/install-deps.sh)"

  db_user="$(id -un)"
  if [ "$(id -u)" -eq 0 ]; then
    db_user=postgres
    id postgres >/dev/null 2>&1 || db_user=nobody
  fi
  mkdir -p "$state"
  chmod 0711 "$state"
  mkdir "$state/postgres"
  [ "$(id -u)" -eq 0 ] && chown "$db_user" "$state/postgres"
  echo "$db_user" > "$state/db-user"

  local pg_port
  pg_port="$(free_port)"
  as_db_user "$bin/initdb" -D "$state/postgres/data" -U ricochet --auth=trust --locale=C -E UTF8 \
    --no-instructions > "$state/initdb.log" 2>&1 || die "initdb failed: see $state/initdb.log"
  as_db_user "$bin/pg_ctl" -D "$state/postgres/data" -l "$state/postgres/server.log" -w -t 30 \
    -o "-p $pg_port -k $state/postgres -c listen_addresses=127.0.0.1 -c synchronous_commit=on -c max_connections=200" \
    start > /dev/null || die "PostgreSQL did not start: see $state/postgres/server.log"
  echo "$bin" > "$state/pg-bin"
  local url="postgresql://ricochet@127.0.0.1:$pg_port/postgres"

  (umask 077 && head -c 48 /dev/urandom | base64 > "$state/secret")
  local key
  key="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"

  local servers=""
  for i in $(seq "$instances"); do
    # shellcheck disable=SC2086  # RANKD_ARGS is a list of flags
    "$rankd" --port 0 --store "$url" --secret-file "$state/secret" --api-key "$key" ${RANKD_ARGS:-} \
      > "$state/rankd$i.log" 2>&1 &
    echo $! > "$state/rankd$i.pid"
    local port=""
    for _ in $(seq 100); do
      port="$(sed -n 's/^ricochet-rankd listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$state/rankd$i.log")"
      [ -n "$port" ] && break
      kill -0 "$(cat "$state/rankd$i.pid")" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$port" ] || die "instance $i did not start: see $state/rankd$i.log"
    echo "$port" > "$state/rankd$i.port"
    servers="$servers    server rankd$i 127.0.0.1:$port\n"
  done

  local lb_port
  lb_port="$(free_port)"
  # The deployed configuration with this cluster's bind and server lines.
  awk -v bind="    bind 127.0.0.1:$lb_port" -v servers="$servers" '
    /^[ \t]*bind / { print bind; next }
    /^[ \t]*server / { if (!done) { printf "%s", servers; done = 1 } next }
    { print }' "$root/deploy/haproxy.cfg" | sed 's/\\n/\n/g' > "$state/haproxy.cfg"
  if ! haproxy -D -p "$state/haproxy.pid" -f "$state/haproxy.cfg" > "$state/haproxy.log" 2>&1; then
    cat "$state/haproxy.log" >&2
    die "haproxy did not start: see $state/haproxy.log"
  fi
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$lb_port") 2>/dev/null && break
    sleep 0.1
  done
  echo "$lb_port" > "$state/balancer.port"
  echo "postgres=$url instances=$instances state=$state"
  echo "url=http://127.0.0.1:$lb_port key=$key"
}

stop() {
  [ -d "$state" ] || { echo "cluster.sh: nothing to stop ($state does not exist)"; return 0; }
  if [ -f "$state/haproxy.pid" ]; then
    kill "$(cat "$state/haproxy.pid")" 2>/dev/null || true
  fi
  for pidfile in "$state"/rankd*.pid; do
    [ -f "$pidfile" ] || continue
    local pid
    pid="$(cat "$pidfile")"
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [ -f "$state/pg-bin" ] && [ -f "$state/postgres/data/postmaster.pid" ]; then
    db_user="$(cat "$state/db-user")"
    as_db_user "$(cat "$state/pg-bin")/pg_ctl" -D "$state/postgres/data" -m fast -w stop > /dev/null || true
  fi
  rm -rf "$state"
  echo "cluster.sh: stopped"
}

case "${1:-}" in
  start) shift; start "$@" ;;
  stop) shift; stop ;;
  *) die "usage: scripts/cluster.sh start [--instances N] | stop" ;;
esac
