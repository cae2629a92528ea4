#!/usr/bin/env bash
# Runs one fuzz target for a while on its corpus and prints one line of
# figures: inputs run, coverage, and the finding if there was one.
#   run_fuzz.sh BINARY CORPUS SECONDS FINDINGS [NEW]
# CORPUS is only read. New inputs go to NEW when given (kept), else to a
# temporary folder that is removed. A finding is saved in FINDINGS and makes
# the exit status non-zero.
set -uo pipefail
bin=${1:?binary} corpus=${2:?corpus} seconds=${3:?seconds} findings=${4:?findings folder} new=${5:-}
name=$(basename "$bin")
mkdir -p "$findings" "$corpus"
bin=$(realpath "$bin") corpus=$(realpath "$corpus") findings=$(realpath "$findings")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/somnexa-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if [[ -z "$new" ]]; then new=$scratch/new; fi
mkdir -p "$new"
new=$(realpath "$new")
log=$scratch/log
# A small quarantine: freed memory is reused soon, so an input does not touch
# fresh pages for every allocation (a use after free is still caught while
# the freed memory waits in it).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:quarantine_size_mb=16
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd "$scratch" && exec "$bin" "$new" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$findings/$name-") >"$log" 2>&1 &
pid=$!
started=$SECONDS
wait $pid
status=$?
took=$((SECONDS - started))
# The target's scratch files (fuzz_scratch_file.h).
rm -rf /dev/shm/somnexa-fuzz-"$pid"* /tmp/somnexa-fuzz-"$pid"*
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
echo "$name: ${runs:-?} inputs in ${took}s (${rate:-?}/s), coverage ${cov:-?} edges ${ft:-?} features, peak ${rss:-?} MB"
if [[ $status -ne 0 ]]; then
  echo "$name: FINDING (exit $status)"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written|==[0-9]+== ERROR)' "$log" | head -20
  tail -40 "$log"
  exit 1
fi
