#!/usr/bin/env bash
# Builds the programs, makes a working directory with sample data and runs
# the report batch in it on this terminal; the batch ends in the menu.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF
cmake --build build-release

# Only the reports whose programs are built: the batch then starts no
# program that is missing.
built() { grep -qx "$1" build-release/programs.txt; }
request=""
for position in $(seq 0 26); do
  case $position in
    9|10|25|26) programs="QRMMOD3A" ;;
    11) programs="QRMMOD3 QRMMOD3A" ;;
    12|13) programs="QRMMOD6A" ;;
    14) programs="QRMMOD3F" ;;
    15) programs="QRMMOD3H" ;;
    *) programs="QRMMOD3" ;;
  esac
  flag=Y
  for program in $programs; do built "$program" || flag=N; done
  request+=$flag
done

work=build-release/demo
rm -rf "$work"
build-release/bin/sampledata --dir "$work" --seed 1 --stocks 50 --funds 5 --groups 6 --sectors 2 \
  --days 400 --end 1995-01-05 --report-batch --report-request "$request"
while read -r program; do
  [ -n "$program" ] && ln -s "$(realpath "build-release/bin/$program")" "$work/$program"
done < build-release/programs.txt
cd "$work"
export ORV_PRINTER="$PWD/PRINTER.TXT"
exec ./QRMMOD3B T 912
