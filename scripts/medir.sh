#!/usr/bin/env bash
# Builds and runs every benchmark on generated data (100,000 products,
# 2,000,000 payments over ten years, 30-line orders, 100-line tickets) and
# prints one table: each operation's median next to its floor's median from
# the same run, and their ratio. The data is generated once and kept in the
# temporary folder. Takes several minutes.
#
# The programs that measure the sale, the day totals and the two product
# searches also run on a throwaway PostgreSQL server on this machine, reached
# through a Unix socket: the same data generated into a database there, the
# "_servidor" rows. Unlike the tests' server this one syncs its commits, as
# a SQLite file does, so that a sale costs what it would cost in a café.
# The tests' script also starts a PgBouncer in front of it, in transaction
# pooling mode: the order-screen search and the sale are measured through it
# too, the "_pgbouncer" rows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/preparar.sh
cmake -S . -B build-medidas -DCMAKE_BUILD_TYPE=Release -DCAFETERIA_PRUEBAS=OFF >&2
cmake --build build-medidas -j"$(nproc)" >&2
salidas=build-medidas/medidas
rm -rf "$salidas" && mkdir -p "$salidas"
export QT_QPA_PLATFORM=offscreen

servidor=$(mktemp -d /tmp/cafeteria-medidas-pg.XXXXXX)
trap 'bash tests/soporte/servidor_pg.sh detener "$servidor"' EXIT
bash tests/soporte/servidor_pg.sh iniciar "$servidor"
# The tests' server skips the disk syncs; started again without those
# options it syncs every commit, as a SQLite file on the same disk does.
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$bin" ] || bin=$(dirname "$(command -v pg_ctl)")
como_postgres=()
[ "$(id -u)" -ne 0 ] || como_postgres=(runuser -u postgres --)
"${como_postgres[@]}" "$bin/pg_ctl" -D "$servidor/datos" -l "$servidor/servidor.log" -w -m fast restart \
  -o "-c listen_addresses='' -k $servidor" >/dev/null
export CAFETERIA_PG="postgresql:host=$servidor dbname=postgres user=postgres"
export CAFETERIA_PG_POOLER="postgresql:host=$servidor port=6432 dbname=postgres user=postgres"
for programa in build-medidas/bench/bench_*; do
  [ -f "$programa" ] && [ -x "$programa" ] || continue
  nombre=$(basename "$programa")
  echo "== $nombre" >&2
  "$programa" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$salidas/$nombre.json" --benchmark_out_format=json > /dev/null 2> "$salidas/$nombre.log"
done
build-medidas/bench/tabla_medidas "$salidas"/*.json
