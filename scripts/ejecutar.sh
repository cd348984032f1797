#!/usr/bin/env bash
# Set-up, build and start the program. Its base folder is build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/preparar.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target cafeteria
exec ./build/cafeteria
