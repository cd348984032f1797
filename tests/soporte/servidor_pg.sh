#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a new cluster in DIR, reached
# only through a Unix socket in DIR (no TCP), with C collation and UTF-8 as
# the program requires; and a PgBouncer in front of it in transaction
# pooling mode, on a socket of its own in DIR (port 6432), so that the tests
# can check that the program works through a pooler. Run as root, both run
# as the postgres user.
#   servidor_pg.sh iniciar DIR | detener DIR
set -euo pipefail
accion=${1:?iniciar o detener}
dir=${2:?carpeta del servidor}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$bin" ] || bin=$(dirname "$(command -v pg_ctl)")

como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

detener_pgbouncer() {
  [ -f "$dir/pgbouncer.pid" ] || return 0
  local pid
  pid=$(cat "$dir/pgbouncer.pid")
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# Any database name goes to the server as the postgres user, whom the
# cluster trusts. A pool of two server sessions per database makes the
# transactions of different clients share sessions, as they do in a café
# with more terminals than sessions; a client kept waiting for one fails
# after a while instead of hanging the test.
iniciar_pgbouncer() {
  cat >"$dir/pgbouncer.ini" <<FIN
[databases]
* = host=$dir port=5432 user=postgres

[pgbouncer]
unix_socket_dir = $dir
listen_port = 6432
auth_type = any
admin_users = postgres
pool_mode = transaction
default_pool_size = 2
max_client_conn = 1000
query_wait_timeout = 20
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
FIN
  if ! como_postgres pgbouncer -d "$dir/pgbouncer.ini"; then
    echo "PgBouncer no arrancó; véase $dir/pgbouncer.log" >&2
    exit 1
  fi
  for _ in $(seq 1 50); do
    "$bin/pg_isready" -q -h "$dir" -p 6432 -U postgres -d postgres && return 0
    sleep 0.2
  done
  echo "PgBouncer no respondió; véase $dir/pgbouncer.log" >&2
  exit 1
}

case "$accion" in
iniciar)
  # A server left by a run cut short goes first.
  detener_pgbouncer
  if [ -f "$dir/datos/postmaster.pid" ]; then
    como_postgres "$bin/pg_ctl" -D "$dir/datos" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
  como_postgres "$bin/initdb" -D "$dir/datos" --locale=C --encoding=UTF8 -A trust -U postgres >"$dir/initdb.log"
  # Durability is of no use for data thrown away after the run, and costs
  # every test's commits a disk sync.
  como_postgres "$bin/pg_ctl" -D "$dir/datos" -l "$dir/servidor.log" -w -o \
    "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null
  listo=no
  for _ in $(seq 1 50); do
    "$bin/pg_isready" -q -h "$dir" -U postgres && listo=si && break
    sleep 0.2
  done
  if [ "$listo" = no ]; then
    echo "El servidor de pruebas no respondió; véase $dir/servidor.log" >&2
    exit 1
  fi
  iniciar_pgbouncer
  ;;
detener)
  detener_pgbouncer
  [ -f "$dir/datos/postmaster.pid" ] || exit 0
  como_postgres "$bin/pg_ctl" -D "$dir/datos" -m fast -w stop >/dev/null
  rm -rf "$dir"
  ;;
*)
  echo "uso: $0 iniciar|detener DIR" >&2
  exit 2
  ;;
esac
