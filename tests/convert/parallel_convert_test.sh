#!/bin/sh
# A folder of movies spread over GNU parallel's job slots, one marlin-convert
# per movie, as the README shows for several machines (":" is this machine):
# every movie gives its own video, and nothing else is written.
set -eu
convert="$MARLIN_MODULE_DIR/marlin-convert"
if ! command -v parallel >/dev/null 2>&1; then
  echo "GNU parallel is not installed" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/movies"
for name in one two three "four with spaces"; do
  cp "$MARLIN_MODULE_DIR/head.swf" "$work/movies/$name.swf"
done
cd "$work"
parallel --will-cite -S 2/: "$convert" --quiet --jobs 1 --out "$work/videos" {} ::: movies/*.swf
found=$(cd videos && ls | sort | tr '\n' '|')
expected="four with spaces.mp4|one.mp4|three.mp4|two.mp4|"
if [ "$found" != "$expected" ]; then
  echo "expected $expected, found $found" >&2
  exit 1
fi
for video in videos/*.mp4; do
  frames=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames \
    -of csv=p=0 "$video")
  if [ "$frames" -lt 90 ]; then
    echo "$video has $frames frames" >&2
    exit 1
  fi
done
echo "4 movies converted through GNU parallel"
