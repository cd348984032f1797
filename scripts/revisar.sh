#!/usr/bin/env bash
# Checks the code against the project's format (.clang-format) and its
# clang-tidy rules (.clang-tidy); fails on any difference or finding.
# --sin-formato skips the format half; --sin-tidy skips clang-tidy, the
# slow half (about a quarter of an hour on two cores).
set -euo pipefail
cd "$(dirname "$0")/.."

con_formato=1
con_tidy=1
for arg in "$@"; do
  case "$arg" in
    --sin-formato) con_formato=0 ;;
    --sin-tidy) con_tidy=0 ;;
    *) echo "Uso: $0 [--sin-formato] [--sin-tidy]" >&2; exit 2 ;;
  esac
done

bash scripts/preparar.sh clang-format clang-tidy

mapfile -t fuentes < <(git ls-files -- src tests bench | grep -E '\.(cpp|h)$')
mapfile -t unidades < <(printf '%s\n' "${fuentes[@]}" | grep -E '\.cpp$')

formato="omitido"
if [ "$con_formato" -eq 1 ]; then
  if clang-format --dry-run --Werror "${fuentes[@]}"; then
    formato="bien"
  else
    echo "Revisión: el formato no coincide con .clang-format (clang-format -i sobre los archivos señalados)." >&2
    exit 1
  fi
fi

# The layers: rules never reach SQLite, widgets or a layer above them; the
# storage never reaches the windows or the start-up; SQL text lives only in
# the storage layer.
capas=0
if grep -rnE '#include ["<](store/|ui/|app/|QWidget|QtWidgets|Qt[A-Z][a-zA-Z]*Widgets|sqlite3)' src/core; then
  echo "Revisión: core/ incluye algo de una capa superior, de SQLite o de Widgets." >&2; capas=1
fi
if grep -rnE '#include ["<](ui/|app/)' src/store; then
  echo "Revisión: store/ incluye algo de ui/ o de app/." >&2; capas=1
fi
if grep -rlE '"(SELECT|INSERT|UPDATE|DELETE|CREATE|PRAGMA|BEGIN)[ (]' src | grep -v '^src/store/'; then
  echo "Revisión: hay texto SQL fuera de src/store/." >&2; capas=1
fi
# Windows and the program's start reach storage through its typed functions:
# the statements and the connection types stay inside store/.
if grep -rlnE '#include "store/([a-z_]+/)?sql_' src/ui src/app; then
  echo "Revisión: ui/ o app/ incluye sentencias de store/ (store/<tema>/sql_*.h); use las funciones de store/<tema>/*_datos.h." >&2; capas=1
fi
if grep -rnE '\b(Conexion|Transaccion)\b' src/ui src/app; then
  echo "Revisión: ui/ o app/ nombra Conexion o Transaccion; la conexión queda dentro de store/." >&2; capas=1
fi
# Which engine a database runs on is asked of its dialect: only the engine's
# own folder, and the copy to a server (which picks both engines), name it.
if grep -rn 'es_postgresql\|crudo()' src | grep -v '^src/store/motor/\|^src/app/copia_servidor'; then
  echo "Revisión: fuera de src/store/motor/ se pregunta por el motor (es_postgresql o crudo()); pídaselo al dialecto." >&2; capas=1
fi
if grep -rn '#include "store/' src/store/motor | grep -v '"store/motor/'; then
  echo "Revisión: src/store/motor/ incluye un archivo de store/ de fuera del motor." >&2; capas=1
fi
[ "$capas" -eq 0 ] || exit 1

if [ "$con_tidy" -eq 0 ]; then
  echo "Revisión: formato ${formato}, capas en orden, clang-tidy omitido."
  exit 0
fi

if [ ! -f build/compile_commands.json ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
fi
# Only the moc step: clang-tidy reads the generated code, not the objects.
# With Makefiles, "<target>/fast" skips the libraries an autogen target would
# otherwise wait for.
autogen=$(cmake --build build --target help | grep -oE '[A-Za-z0-9_.-]+_autogen\b' | sort -u)
if [ -n "$autogen" ]; then
  if [ -f build/Makefile ]; then
    for t in $autogen; do make -s -C build "$t/fast" >/dev/null; done
  else
    # shellcheck disable=SC2086
    cmake --build build --target $autogen >/dev/null
  fi
fi

# One clang-tidy per file, nproc at a time; xargs exits non-zero when any
# fails. Its "N warnings generated." lines count what the filters dropped.
# The compile commands carry GCC's own -Wno-… flags, unknown to clang.
tidy() {
  printf '%s\0' "${unidades[@]}" | xargs -0 -n1 -P"$(nproc)" clang-tidy -p build --quiet --extra-arg=-Wno-unknown-warning-option 2>&1 |
    { grep -v ' warnings\? generated\.$' || true; }
}
if ! tidy; then
  echo "Revisión: clang-tidy encontró problemas (ver arriba)." >&2
  exit 1
fi

echo "Revisión: formato ${formato}, capas en orden, clang-tidy sin avisos en ${#unidades[@]} archivos."
