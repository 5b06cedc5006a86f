#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb), optionally under a window manager, and ends both
# afterwards; the command's exit code is the script's.
#   tools/xsession.sh [--wm WINDOW_MANAGER] [--screen WxHxDEPTH] COMMAND [ARG...]
set -euo pipefail

wm=
screen=1024x768x24
while [[ $# -gt 0 ]]; do
  case $1 in
    --wm) wm=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || { echo "usage: xsession.sh [--wm WM] [--screen WxHxD] COMMAND [ARG...]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-x.XXXXXX")
server= manager=
cleanup() {
  [[ -n $manager ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number once it accepts clients, so runs
# side by side never race for one.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
for _ in $(seq 200); do
  grep -q . "$dir/display" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/server.log" >&2; echo "xsession.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
grep -q . "$dir/display" || { echo "xsession.sh: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$dir/display")
unset QT_QPA_PLATFORM

if [[ -n $wm ]]; then
  "$wm" >"$dir/wm.log" 2>&1 &
  manager=$!
  # A window manager announces itself on the root window once it manages windows.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$manager" 2>/dev/null || { cat "$dir/wm.log" >&2; echo "xsession.sh: $wm did not start" >&2; exit 1; }
    sleep 0.05
  done
fi

"$@"
