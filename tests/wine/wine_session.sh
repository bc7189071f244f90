#!/usr/bin/env bash
# One Wine session for a run of the Windows tests: a private X server and a
# Wine prefix inside the build folder, made once per run.
#   wine_session.sh start <dir>                  a fresh prefix, <dir>/prefix
#   wine_session.sh run <dir> <program> [arg...] a Windows program in it
#   wine_session.sh stop <dir>                   ends what start started
set -euo pipefail
command=$1
dir=$2
shift 2

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$dir/prefix WINEDEBUG=-all
# Nothing here needs Mono or Gecko, which Wine would offer to download.
export WINEDLLOVERRIDES="mscoree,mshtml="

stop() {
  if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2>/dev/null || true; fi
  if [ -f "$dir/xvfb.pid" ]; then
    local pid
    pid=$(cat "$dir/xvfb.pid")
    # Only the X server that start left, if it still runs.
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then kill "$pid"; fi
    rm -f "$dir/xvfb.pid"
  fi
}

case $command in
  start)
    stop
    rm -rf "$WINEPREFIX" "$dir/display"
    mkdir -p "$WINEPREFIX"
    # Xvfb picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 600); do
      [ -s "$dir/display" ] && break
      kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || { cat "$dir/xvfb.log" >&2; exit 1; }
      sleep 0.05
    done
    [ -s "$dir/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
    export DISPLAY=":$(cat "$dir/display")"
    # Wine's server and services outlive this step, for the tests; they
    # write to files, so the test runner does not wait on them. The server
    # stays until stop, so each test finds the services running.
    "$wineserver" -p >"$dir/wineserver.log" 2>&1 </dev/null
    "$wine" wineboot -i >"$dir/wineboot.log" 2>&1 </dev/null
    ;;
  run)
    export DISPLAY=":$(cat "$dir/display")"
    exec "$wine" "$@"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|run|stop <dir> [program arg...]" >&2
    exit 2
    ;;
esac
