#!/usr/bin/env bash
# Builds the programs, makes a working directory with sample data and
# starts the main job in it on this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF
cmake --build build-release
work=build-release/demo
rm -rf "$work"
build-release/bin/sampledata --dir "$work" --seed 1 --stocks 50 --funds 5 --groups 6 --sectors 2 \
  --days 400 --end 1995-01-05
while read -r program; do
  [ -n "$program" ] && ln -s "$(realpath "build-release/bin/$program")" "$work/$program"
done < build-release/programs.txt
cd "$work"
exec ./QRM T 0
