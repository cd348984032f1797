#!/usr/bin/env bash
# Set-up, build everything (program, tests, benchmarks) and run the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/preparar.sh
# Paths inside the checkout reach ccache relative to the build folder, so a
# fresh clone elsewhere reuses what an earlier build compiled.
export CCACHE_BASEDIR="$PWD"
# In CI a compiler warning fails the build.
avisos=OFF; [ "${CI:-}" = true ] && avisos=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCAFETERIA_AVISOS_SON_ERRORES=$avisos
cmake --build build -j"$(nproc)"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
