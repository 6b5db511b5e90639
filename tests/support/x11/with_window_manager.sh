#!/bin/sh
# Runs a test program on a private X server with a real window manager, so that what only a
# window manager does (frames, placement, reparenting) is part of the test.
#   with_window_manager.sh PROGRAM [ARGS...]
# TARNEL_X11_SCREEN sets the screen's size (default 1600x1000).
# Exits 77 (skipped) when the machine has no Xvfb or openbox.
set -eu
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "with_window_manager: no $tool" >&2; exit 77; }
done
area=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-x11.XXXXXX")
server=
manager=
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$area"
}
trap cleanup EXIT INT TERM
export HOME="$area/home" XDG_CONFIG_HOME="$area/home/.config" XDG_CACHE_HOME="$area/home/.cache"
mkdir -p "$XDG_CONFIG_HOME"
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP

# The server picks a free display number and writes it to the pipe.
mkfifo "$area/display"
Xvfb -displayfd 3 -screen 0 "${TARNEL_X11_SCREEN:-1600x1000}x24" -nolisten tcp 3>"$area/display" >/dev/null 2>&1 &
server=$!
read -r number <"$area/display"
export DISPLAY=":$number"
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
# The manager announces itself on the root window once it manages windows.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  # Up to a minute: on a machine busy with a parallel test run openbox can take a while.
  if [ $tries -gt 1200 ]; then echo "with_window_manager: openbox did not start" >&2; exit 1; fi
  # A manager that quit before taking the screen is started again rather than waited for.
  if ! kill -0 "$manager" 2>/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
  fi
  sleep 0.05
done
status=0
TARNEL_TEST_QPA=xcb "$@" || status=$?
exit $status
