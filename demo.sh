#!/usr/bin/env bash
# Builds the programs, makes a working directory with sample data and
# starts the main job in it on this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF
cmake --build build
work=build/demo
rm -rf "$work"
mkdir -p "$work"
for program in build/bin/*; do
  ln -s "$(realpath "$program")" "$work/$(basename "$program")"
done
cd "$work"
exec ./QRM T 0
