#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its benchmarks need,
# and any further package named as an argument (the code checks name theirs).
set -euo pipefail
paquetes=(
  cmake g++ make pkg-config ccache
  qt6-base-dev qt6-translations-l10n qt6-qpa-plugins
  libsqlite3-dev libhpdf-dev libsodium-dev
  postgresql libpq-dev  # the server engine, and the throwaway server the tests start
  pgbouncer  # the pooler the tests and the benchmarks put in front of that server
  cups libcups2-dev  # print queues, and the daemon the queue test starts
  libpoppler-cpp-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-color-emoji fonts-liberation2
  locales  # the definitions from which the comma-locale tests build es_AR.UTF-8
  "$@"
)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${faltan[@]}"
fi
