#!/bin/sh
# One command for a fresh Debian 12 machine: install what Marlin needs, build
# it, and start the program.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Marlin is built (build/release/marlin/marlin), but there is no display to show its" >&2
  echo "window on. Start it from a desktop session, or under a virtual display:" >&2
  echo "  xvfb-run -a build/release/marlin/marlin" >&2
  exit 1
fi
exec "$root/build/release/marlin/marlin"
