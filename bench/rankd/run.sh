#!/usr/bin/env bash
# Load benchmark of ricochet-rankd on loopback, beside Redis answering the same top-five question:
#   top-list reads/s with 64 keep-alive connections (wrk) vs redis-benchmark ZRANGE ... REV WITHSCORES,
#   durable writes/s with 64 connections (one request in flight each, then 8 pipelined),
#   fan-out latency and resident memory per listener with 1,000 and 10,000 open live listeners.
# Usage: bench/rankd/run.sh [--seconds S] [--no-build]. Prints a table; leaves nothing running.
set -euo pipefail
cd "$(dirname "$0")/../.."

USAGE="bench/rankd/run.sh [--seconds S] [--no-build]"
# shellcheck source=bench/rankd/options.sh
source bench/rankd/options.sh

for tool in wrk redis-server redis-benchmark redis-cli; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

RANKD=build/bench/apps/rankd/ricochet-rankd
LOAD=build/bench/bench/rankd/rankd-load

# 10,000 listeners need as many sockets in the service and in the load generator.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt 10500 ]; then
  ulimit -n 10500 2>/dev/null || echo "run.sh: only $(ulimit -n) descriptors; the 10,000-listener run may fall short" >&2
fi

WORK=$(mktemp -d)
RANKD_PID=""
REDIS_PID=""
cleanup() {
  [ -n "$RANKD_PID" ] && kill -TERM "$RANKD_PID" 2>/dev/null && wait "$RANKD_PID" 2>/dev/null || true
  [ -n "$REDIS_PID" ] && kill -TERM "$REDIS_PID" 2>/dev/null && wait "$REDIS_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$WORK/secret"
chmod 600 "$WORK/secret"

IO_THREADS=${IO_THREADS:-4}
"$RANKD" --port 0 --data "$WORK/data" --secret-file "$WORK/secret" --io-threads "$IO_THREADS" \
  --writes-per-minute 100000000 --signups-per-hour 100000000 --streams-per-address 100000 \
  > "$WORK/rankd.out" 2> "$WORK/rankd.err" &
RANKD_PID=$!
for _ in $(seq 1 100); do grep -q "listening on" "$WORK/rankd.out" 2>/dev/null && break; sleep 0.05; done
PORT=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/rankd.out")
[ -n "$PORT" ] || { echo "run.sh: ricochet-rankd did not start:" >&2; cat "$WORK/rankd.err" >&2; exit 1; }

REDIS_PORT=$("$LOAD" freeport)
redis-server --port "$REDIS_PORT" --bind 127.0.0.1 --save "" --appendonly no --daemonize no \
  --dir "$WORK" > "$WORK/redis.log" 2>&1 &
REDIS_PID=$!
for _ in $(seq 1 100); do redis-cli -p "$REDIS_PORT" ping >/dev/null 2>&1 && break; sleep 0.05; done

# The same thousand entries in both.
ENTRIES=1000
for i in $(seq 1 "$ENTRIES"); do echo "ZADD ranking $((i * 7 % 100003)) player$i"; done \
  | redis-cli -p "$REDIS_PORT" --pipe >/dev/null
"$LOAD" writes --port "$PORT" --secret-file "$WORK/secret" --connections 50 --users 20 --seconds 1 >/dev/null

echo "run.sh: $(nproc) cores; ricochet-rankd on port $PORT with $IO_THREADS io threads, Redis on $REDIS_PORT" >&2

TOKEN=$("$LOAD" token --secret-file "$WORK/secret" --uid benchreader)
URL="http://127.0.0.1:$PORT/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=$TOKEN"
WRK_OUT=$(wrk -t4 -c64 -d"${SECONDS_EACH}s" "$URL")
READS=$(echo "$WRK_OUT" | awk '/Requests\/sec/ {print $2}')
NON2XX=$(echo "$WRK_OUT" | awk '/Non-2xx/ {print $NF}')
[ -z "$NON2XX" ] || echo "run.sh: $NON2XX reads were not 200" >&2

REDIS_OUT=$(redis-benchmark -p "$REDIS_PORT" -c 64 --threads 4 -n $((200000 * SECONDS_EACH)) -q \
  ZRANGE ranking 0 4 REV WITHSCORES 2>/dev/null | tr '\r' '\n' | grep "requests per second" | tail -1)
REDIS=$(echo "$REDIS_OUT" | sed -n 's/.*: \([0-9.]*\) requests per second.*/\1/p')

W1=$("$LOAD" writes --port "$PORT" --secret-file "$WORK/secret" --connections 64 --depth 1 --seconds "$SECONDS_EACH")
W8=$("$LOAD" writes --port "$PORT" --secret-file "$WORK/secret" --connections 64 --depth 8 --seconds "$SECONDS_EACH")
F1=$("$LOAD" fanout --port "$PORT" --secret-file "$WORK/secret" --listeners 1000 --writes 50 --pid "$RANKD_PID")
F10=$("$LOAD" fanout --port "$PORT" --secret-file "$WORK/secret" --listeners 10000 --writes 30 --pid "$RANKD_PID")

field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
ratio=$(awk -v a="$READS" -v b="$REDIS" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')

printf '\n%-52s %14s   %s\n' "measure ($(nproc) cores, loopback)" "figure" "target"
printf '%-52s %14.0f   %s\n' "top-list reads/s, 64 keep-alive connections (wrk)" "$READS" ">= half of Redis"
printf '%-52s %14.0f   %s\n' "Redis ZRANGE top five REV WITHSCORES/s, -c 64 --threads 4" "$REDIS" "-"
printf '%-52s %14s   %s\n' "reads / Redis" "$ratio" ">= 0.5"
printf '%-52s %14.0f   %s\n' "durable writes/s, 64 connections x 1 in flight" "$(field "$W1" writes_per_s)" ">= 20000"
printf '%-52s %14s   %s\n' "  write latency p50 / p99 ms" "$(field "$W1" p50_ms) / $(field "$W1" p99_ms)" ""
printf '%-52s %14.0f   %s\n' "durable writes/s, 64 connections x 8 pipelined" "$(field "$W8" writes_per_s)" ">= 20000"
printf '%-52s %14s   %s\n' "  write latency p50 / p99 ms" "$(field "$W8" p50_ms) / $(field "$W8" p99_ms)" ""
for F in "$F1" "$F10"; do
  n=$(field "$F" listeners)
  printf '%-52s %14s   %s\n' "fan-out to $n listeners, p50 / p99 ms" "$(field "$F" p50_ms) / $(field "$F" p99_ms)" \
    "$([ "$n" = 1000 ] && echo "p99 < 50")"
  printf '%-52s %14s   %s\n' "  last listener of a write, p50 / p99 ms" "$(field "$F" last_p50_ms) / $(field "$F" last_p99_ms)" ""
  printf '%-52s %14s   %s\n' "  deliveries missed" "$(field "$F" missed)" "0"
  printf '%-52s %14.1f   %s\n' "  service resident KiB per open listener" "$(field "$F" kib_per_listener)" "<= 32"
done
