#!/usr/bin/env bash
# The same tests built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in their own folder, build-san. Any report
# (bad memory access, leak, undefined behaviour) fails the test that made it
# and so the run. Benchmarks are left out: they measure the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/preparar.sh
# Paths inside the checkout reach ccache relative to the build folder, so a
# fresh clone elsewhere reuses what an earlier build compiled.
export CCACHE_BASEDIR="$PWD"
sanear="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DCAFETERIA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanear" -DCMAKE_EXE_LINKER_FLAGS="$sanear"
cmake --build build-san -j"$(nproc)" --target pruebas pruebas_nucleo
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
cd build-san
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
