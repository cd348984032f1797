#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a new cluster in DIR, reached
# only through a Unix socket in DIR (no TCP), with C collation and UTF-8 as
# the program requires. Run as root, the server runs as the postgres user.
#   servidor_pg.sh iniciar DIR | detener DIR
set -euo pipefail
accion=${1:?iniciar o detener}
dir=${2:?carpeta del servidor}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$bin" ] || bin=$(dirname "$(command -v pg_ctl)")

como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$accion" in
iniciar)
  # A server left by a run cut short goes first.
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
  for _ in $(seq 1 50); do
    "$bin/pg_isready" -q -h "$dir" -U postgres && exit 0
    sleep 0.2
  done
  echo "El servidor de pruebas no respondió; véase $dir/servidor.log" >&2
  exit 1
  ;;
detener)
  [ -f "$dir/datos/postmaster.pid" ] || exit 0
  como_postgres "$bin/pg_ctl" -D "$dir/datos" -m fast -w stop >/dev/null
  rm -rf "$dir"
  ;;
*)
  echo "uso: $0 iniciar|detener DIR" >&2
  exit 2
  ;;
esac
