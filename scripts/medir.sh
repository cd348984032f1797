#!/usr/bin/env bash
# Builds and runs every benchmark on generated data (100,000 products,
# 2,000,000 payments over ten years, 30-line orders, 100-line tickets) and
# prints one table: each operation's median next to its floor's median from
# the same run, and their ratio. The data is generated once and kept in the
# temporary folder. Takes several minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/preparar.sh
cmake -S . -B build-medidas -DCMAKE_BUILD_TYPE=Release -DCAFETERIA_PRUEBAS=OFF >&2
cmake --build build-medidas -j"$(nproc)" >&2
salidas=build-medidas/medidas
rm -rf "$salidas" && mkdir -p "$salidas"
export QT_QPA_PLATFORM=offscreen
for programa in build-medidas/bench/bench_*; do
  [ -f "$programa" ] && [ -x "$programa" ] || continue
  nombre=$(basename "$programa")
  echo "== $nombre" >&2
  "$programa" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$salidas/$nombre.json" --benchmark_out_format=json > /dev/null 2> "$salidas/$nombre.log"
done
build-medidas/bench/tabla_medidas "$salidas"/*.json
