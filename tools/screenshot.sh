#!/usr/bin/env bash
# Builds the program, starts it on the demo database with the bill B0001 on a private X server,
# and writes a picture of the screen once the window is up.
#   tools/screenshot.sh [OUTPUT.png]        (default docs/screenshot.png)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-$source_dir/docs/screenshot.png}")
mkdir -p "$(dirname "$output")"

# Built before the server starts, so the wait below is for the window alone.
bash "$source_dir/tools/setup.sh" --build "$source_dir/build" RelWithDebInfo -DOSTREL_TESTS=OFF

export OSTREL_SCREENSHOT=$output OSTREL_RUN=$source_dir/tools/run.sh
bash "$source_dir/tools/xsession.sh" --screen 1024x768x24 bash -c '
  set -euo pipefail
  bash "$OSTREL_RUN" B0001 &
  program=$!
  trap "kill $program 2>/dev/null || true" EXIT
  # The program names its windows after itself in WM_CLASS.
  if ! xdotool search --sync --onlyvisible --class Ostrel >/dev/null; then
    echo "screenshot.sh: the window did not open" >&2
    exit 1
  fi
  sleep 1  # its first paint
  import -window root "$OSTREL_SCREENSHOT"
'
echo "screenshot.sh: wrote $output"
