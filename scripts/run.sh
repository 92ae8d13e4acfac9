#!/usr/bin/env bash
# Installs what is missing, builds, puts ueber where a shell finds it
# (~/.local/bin, its help files, manual page and menu entry in ~/.local/share)
# and starts it in this terminal, in the directory it was run from (or the
# data directory its arguments name): the data files and LPT1.PRN land
# there. Arguments go to ueber.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/build.sh"
prefix="$HOME/.local"
if ! cmake --install "$src/build" --prefix "$prefix" >>"$src/build/run.log" 2>&1; then
  echo "ueber: Die Installation nach $prefix ist fehlgeschlagen; die Meldungen stehen in $src/build/run.log" >&2
  exit 1
fi
# Debian's ~/.profile puts ~/.local/bin on the PATH only when it existed at login.
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "ueber: $prefix/bin steht noch nicht im PATH; nach der nächsten Anmeldung (oder nach \". ~/.profile\") findet die Shell ueber." >&2 ;;
esac
exec "$prefix/bin/ueber" "$@"
