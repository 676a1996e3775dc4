#!/bin/sh
# Writes a project folder as one input of the project fuzz targets (see fuzzproject.h): each
# table file after a line "#>> <name>", the project file as "#>> project.ppr".
#   fuzz/projectinput.sh data/samples/SampleTown > fuzz/corpus/fuzz_project/sampletown
set -eu
for f in "$1"/*.ptf "$1"/*.ppr; do
  [ -f "$f" ] || continue
  case "$f" in
    *.ppr) name=project.ppr ;;
    *) name=$(basename "$f") ;;
  esac
  printf '#>> %s\n' "$name"
  cat "$f"
done
