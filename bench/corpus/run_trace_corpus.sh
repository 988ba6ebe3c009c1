#!/bin/bash
# Runs every movie of the trace corpus through `marlin-render --trace` and
# prints how many print exactly their expected output, by SWF version (the
# number at the end of the name), and in all.
#   bench/corpus/run_trace_corpus.sh [--list] [--jobs N] [--only REGEX]
# --list also names every movie whose output differs (or that crashed or
# timed out); --only runs just the movies whose file name matches REGEX
# (grep -E). The build tree defaults to build/release (MARLIN_BUILD_DIR
# chooses another); the corpus to ../shared/corpus/swfdec-trace
# (MARLIN_TRACE_CORPUS_DIR chooses another). A movie gets 20 seconds.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MARLIN_BUILD_DIR:-$root/build/release}
corpus=${MARLIN_TRACE_CORPUS_DIR:-$root/../shared/corpus/swfdec-trace}
render=$build/marlin/marlin-render
list=0
jobs=2
only=.
while [ $# -gt 0 ]; do
  case $1 in
    --list) list=1 ;;
    --jobs) jobs=$2; shift ;;
    --only) only=$2; shift ;;
    *) echo "usage: $0 [--list] [--jobs N] [--only REGEX]" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -x "$render" ]; then
  echo "missing $render (build the marlin-render target first)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/marlin-trace.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One line per movie: "pass|fail|crash|timeout VERSION NAME".
check_one() {
  local swf=$1 render=$2 work=$3
  local name version out status
  name=$(basename "$swf")
  version=$(echo "$name" | sed -nE 's/.*-([0-9]+)\.swf$/\1/p')
  [ -n "$version" ] || version=other
  out=$work/$name.out
  status=0
  timeout 20 "$render" "$swf" --trace ${TRACE_FRAMES:+--frames $TRACE_FRAMES} >"$out" 2>/dev/null || status=$?
  if [ "$status" -eq 124 ]; then
    echo "timeout $version $name"
  elif [ "$status" -ne 0 ]; then
    echo "crash $version $name"
  elif cmp -s "$out" "$swf.trace"; then
    echo "pass $version $name"
  else
    echo "fail $version $name"
  fi
  rm -f "$out"
}
export -f check_one

ls "$corpus"/*.swf | grep -E -- "$only" | xargs -P "$jobs" -I{} bash -c 'check_one "$@"' _ {} "$render" "$work" \
  | sort -k3 >"$work/results"

awk -v list="$list" '
  { total[$2]++; all++; if ($1 == "pass") { passed[$2]++; ok++ } else { bad[$1]++; if (list) print $1 ": " $3 } }
  END {
    for (v in total) printf "version %s: %d of %d match (%.1f %%)\n", v, passed[v], total[v], 100 * passed[v] / total[v]
    printf "all: %d of %d match (%.1f %%)\n", ok, all, 100 * ok / all
    for (k in bad) printf "%s: %d\n", k, bad[k]
  }' "$work/results" | sort
