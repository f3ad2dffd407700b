#!/usr/bin/env bash
# ricochet-rankd on PostgreSQL with several instances behind HAProxy (scripts/cluster.sh), beside the
# embedded SQLite store on the same machine in the same run:
#   top-list reads/s (wrk, 64 keep-alive connections) and durable writes/s (64 connections, 1 in
#   flight and 8 pipelined) with 1, 2 and 3 instances behind the balancer and each instance alone;
#   fan-out from a write accepted on one instance to 1,000 listeners spread over three (p50 / p99);
#   the time for the listeners of a killed instance to be served again through the balancer.
# Usage: bench/rankd/cluster.sh [--seconds S] [--no-build]. Prints a table; leaves nothing running.
set -euo pipefail
cd "$(dirname "$0")/../.."

SECONDS_EACH=5
USAGE="bench/rankd/cluster.sh [--seconds S] [--no-build]"
# shellcheck source=bench/rankd/options.sh
source bench/rankd/options.sh
command -v wrk >/dev/null || { echo "cluster.sh: wrk is missing (scripts/install-deps.sh)" >&2; exit 1; }
export RANKD="$PWD/build/bench/apps/rankd/ricochet-rankd"
LOAD=build/bench/bench/rankd/rankd-load
IO_THREADS=${IO_THREADS:-4}
LIMITS="--writes-per-minute 100000000 --signups-per-hour 100000000 --streams-per-address 100000"
export RANKD_ARGS="--io-threads $IO_THREADS $LIMITS"
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

WORK=$(mktemp -d)
chmod 0711 "$WORK"  # the database runs as an unprivileged user inside it
export CLUSTER_DIR="$WORK/cluster"
SQLITE_PID=""
cleanup() {
  [ -n "$SQLITE_PID" ] && kill -TERM "$SQLITE_PID" 2>/dev/null && wait "$SQLITE_PID" 2>/dev/null || true
  scripts/cluster.sh stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

ROWS=()
row() { ROWS+=("$(printf '%-58s %16s   %s' "$1" "$2" "${3:-}")"); }
field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
reads() {  # port secret -> reads/s
  local token
  token=$("$LOAD" token --secret-file "$2" --uid benchreader)
  wrk -t4 -c64 -d"${SECONDS_EACH}s" "http://127.0.0.1:$1/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=$token" |
    awk '/Requests\/sec/ {printf "%.0f", $2}'
}
# Each connection writes for 100 players of its own, as many players do, rather than all of them
# rewriting the same few rows (whose row locks would make the instances wait on each other's commits).
writes() {  # port secret depth [connections] -> writes/s
  field "$("$LOAD" writes --port "$1" --secret-file "$2" --connections "${4:-64}" --depth "$3" --users 100 --seconds "$SECONDS_EACH")" writes_per_s |
    awk '{printf "%.0f", $1}'
}

# The embedded store first.
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$WORK/secret"
chmod 600 "$WORK/secret"
# shellcheck disable=SC2086
"$RANKD" --port 0 --data "$WORK/sqlite" --secret-file "$WORK/secret" $RANKD_ARGS > "$WORK/sqlite.out" 2>&1 &
SQLITE_PID=$!
for _ in $(seq 100); do grep -q "listening on" "$WORK/sqlite.out" && break; sleep 0.05; done
PORT=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/sqlite.out")
row "SQLite, one instance: top-list reads/s" "$(reads "$PORT" "$WORK/secret")"
row "SQLite, one instance: durable writes/s (1 in flight)" "$(writes "$PORT" "$WORK/secret" 1)"
row "SQLite, one instance: durable writes/s (8 pipelined)" "$(writes "$PORT" "$WORK/secret" 8)"
row "SQLite, one instance: durable writes/s (256 conns)" "$(writes "$PORT" "$WORK/secret" 1 256)"
F=$("$LOAD" fanout --port "$PORT" --secret-file "$WORK/secret" --listeners 1000 --writes 50 --pid "$SQLITE_PID")
row "SQLite: fan-out to 1,000 listeners, p50 / p99 ms" "$(field "$F" p50_ms) / $(field "$F" p99_ms)"
kill -TERM "$SQLITE_PID"; wait "$SQLITE_PID" 2>/dev/null || true; SQLITE_PID=""

for n in 1 2 3; do
  OUT=$(scripts/cluster.sh start --instances "$n")
  LB=$(echo "$OUT" | tail -1 | sed -n 's/^url=http:\/\/127\.0\.0\.1:\([0-9]*\) .*/\1/p')
  SECRET="$CLUSTER_DIR/secret"
  "$LOAD" writes --port "$LB" --secret-file "$SECRET" --connections 16 --seconds 1 > /dev/null  # warm-up
  row "PostgreSQL, $n behind HAProxy: top-list reads/s" "$(reads "$LB" "$SECRET")" "grows with instances"
  row "PostgreSQL, $n behind HAProxy: durable writes/s (1 in flight)" "$(writes "$LB" "$SECRET" 1)"
  row "PostgreSQL, $n behind HAProxy: durable writes/s (8 pipelined)" "$(writes "$LB" "$SECRET" 8)" ">= 10000"
  # HAProxy answers a connection's pipelined requests one by one: more connections instead.
  row "PostgreSQL, $n behind HAProxy: durable writes/s (256 conns)" "$(writes "$LB" "$SECRET" 1 256)" ">= 10000"
  if [ "$n" = 3 ]; then
    for i in 1 2 3; do
      P=$(cat "$CLUSTER_DIR/rankd$i.port")
      row "PostgreSQL, instance $i alone: top-list reads/s" "$(reads "$P" "$SECRET")"
      row "PostgreSQL, instance $i alone: durable writes/s (8 pipelined)" "$(writes "$P" "$SECRET" 8)"
    done
    # Listeners through the balancer (spread over the three), writes on instance 1 alone.
    P1=$(cat "$CLUSTER_DIR/rankd1.port")
    F=$("$LOAD" fanout --port "$LB" --write-port "$P1" --secret-file "$SECRET" --listeners 1000 --writes 50 \
      --pid "$(cat "$CLUSTER_DIR/rankd1.pid")")
    row "PostgreSQL, 3: fan-out to 1,000 listeners, p50 / p99 ms" "$(field "$F" p50_ms) / $(field "$F" p99_ms)" "p99 < 100"
    row "  last listener of a write, p50 / p99 ms" "$(field "$F" last_p50_ms) / $(field "$F" last_p99_ms)"
    row "  deliveries missed" "$(field "$F" missed)" "0"
    K=$("$LOAD" failover --port "$LB" --secret-file "$SECRET" --listeners 300 --pid "$(cat "$CLUSTER_DIR/rankd2.pid")")
    row "PostgreSQL, 3: instance killed, its listeners cut" "$(field "$K" cut) of 300"
    row "  served again after the kill, p50 / p99 / max ms" \
      "$(field "$K" p50_ms) / $(field "$K" p99_ms) / $(field "$K" max_ms)"
    row "  never served again" "$(field "$K" lost)" "0"
  fi
  scripts/cluster.sh stop > /dev/null
done

printf '\n%-58s %16s   %s\n' "measure ($(nproc) cores, loopback, $IO_THREADS io threads each)" "figure" "target"
printf '%s\n' "${ROWS[@]}"
