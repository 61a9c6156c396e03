#!/usr/bin/env bash
# Times the real program from its start to Home on a documents folder that holds a signed-in store,
# with the probe preloaded that reports Home's first paint and then ends the program:
#   bench/start-to-home.sh <program> <probe library> <documents folder> [starts [whole-road bench program]]
# In a real window under an X server of its own (Xvfb), or offscreen with QIRA_PROBE_PLATFORM=offscreen.
# Prints, per start, the milliseconds from the start to the splash's first paint, to the end of the
# start-up work and to Home painted, and the UI thread's CPU time until then. The first start settles
# the store and is not printed. Given the whole-road bench program, each start is followed by a cold
# load of the program's store in a process of that program (--cold-load), timed in itself and from
# its start, with its CPU time.
set -euo pipefail
program="$(realpath "$1")"
probe="$(realpath "$2")"
documents="$3"
starts="${4:-5}"
cold_load="${5:-}"
store="$documents/QIRA/$(basename "$program").sdb"
platform="${QIRA_PROBE_PLATFORM:-xcb}"
if [ "$platform" = xcb ]; then
  # Xvfb picks a free display and writes its number to the file.
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb"; rm -f "$display_file"' EXIT
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$display_file")"
fi
for start in $(seq 0 "$starts"); do
  line="$(QT_QPA_PLATFORM="$platform" QIRA_PROBE_T0="$(date +%s%N)" LD_PRELOAD="$probe" \
    "$program" --documents-dir "$documents")"
  [ "$start" -gt 0 ] || continue
  if [ -n "$cold_load" ]; then
    line="$line $(QIRA_PROBE_T0="$(date +%s%N)" "$cold_load" --cold-load "$store")"
  fi
  echo "$line"
done
