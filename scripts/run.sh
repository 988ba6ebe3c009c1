#!/bin/sh
# One command for a fresh Debian 12 machine: install what Marlin needs, build
# it, and start the program. Without a display it converts the bundled logo
# movie with the default profile instead and says where the video is.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
module="$root/build/release/marlin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: converting the logo movie without a window (marlin-convert)." >&2
  "$module/marlin-convert" "$module/head.swf"
  echo "Start the window from a desktop session, or under a virtual display:" >&2
  echo "  xvfb-run -a $module/marlin" >&2
  exit 0
fi
exec "$module/marlin"
