#!/bin/sh
# Runs a command against a private sound server: a pulseaudio daemon with one
# null output ("marlin_test_out", the default) in a temporary runtime folder,
# reachable through PULSE_SERVER. MARLIN_TEST_PULSE_PID names the daemon, so
# that a test can stall it (SIGSTOP) and let it go on (SIGCONT). The daemon is
# stopped when the command ends and the command's exit status is returned.
#   with-pulse.sh COMMAND [ARGS...]
set -u
if [ $# -lt 1 ]; then
  echo "usage: with-pulse.sh COMMAND [ARGS...]" >&2
  exit 2
fi
runtime=$(mktemp -d "${TMPDIR:-/tmp}/marlin-pulse-XXXXXX") || exit 1
chmod 700 "$runtime"
socket=$runtime/native
cat > "$runtime/default.pa" <<PA
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=marlin_test_out sink_properties=device.description=marlin_test_out
set-default-sink marlin_test_out
PA
# A daemon that belongs to this run only: no default script, no autospawned
# peers, no idle exit, nothing written to the user's home.
HOME=$runtime XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime/config \
  pulseaudio -n -F "$runtime/default.pa" --daemonize=no --exit-idle-time=-1 \
    --disallow-exit --use-pid-file=no --system=false --disable-shm=true \
    --log-target=file:"$runtime/daemon.log" &
daemon=$!

stop_daemon() {
  kill -CONT "$daemon" 2>/dev/null  # a test that stalled it may have failed
  kill "$daemon" 2>/dev/null
  wait "$daemon" 2>/dev/null
  rm -rf "$runtime"
}
trap stop_daemon EXIT INT TERM

tries=0
until [ -S "$socket" ] && PULSE_SERVER=unix:$socket pactl info >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$daemon" 2>/dev/null; then
    echo "with-pulse.sh: the sound server did not start:" >&2
    cat "$runtime/daemon.log" >&2 2>/dev/null
    exit 1
  fi
  sleep 0.1
done

PULSE_SERVER=unix:$socket XDG_RUNTIME_DIR=$runtime MARLIN_TEST_PULSE_PID=$daemon "$@"
status=$?
exit $status
