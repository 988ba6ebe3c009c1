#!/bin/sh
# Renders the reference corpus through marlin-render and prints how many
# pictures match, by class of movie (shapes and timeline only, other
# script-free movies, scripted movies).
#   bench/corpus/run_corpus.sh [corpus_check options, e.g. --list]
# The build tree defaults to build/release (MARLIN_BUILD_DIR chooses another);
# the corpus to ../shared/corpus/swfdec-image (MARLIN_CORPUS_DIR chooses
# another). Pictures and difference pictures go to a temporary folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MARLIN_BUILD_DIR:-$root/build/release}
corpus=${MARLIN_CORPUS_DIR:-$root/../shared/corpus/swfdec-image}
render=$build/marlin/marlin-render
check=$build/bench/corpus_check
for exe in "$render" "$check"; do
  if [ ! -x "$exe" ]; then
    echo "missing $exe (build the marlin-render and corpus_check targets first)" >&2
    exit 2
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/marlin-corpus.XXXXXX")
echo "pictures in $work"
exec "$check" --render "$render" --corpus "$corpus" --work "$work" "$@"
