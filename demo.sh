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
build/bin/sampledata --dir "$work" --seed 1 --stocks 50 --funds 5 --groups 6 --sectors 2 \
  --days 400 --end 1995-01-05
for program in build/bin/*; do
  ln -s "$(realpath "$program")" "$work/$(basename "$program")"
done
cd "$work"
exec ./QRM T 0
