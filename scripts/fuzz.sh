#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs them.
#   scripts/fuzz.sh TARGET [SECONDS]   one target (default 60 s)
#   scripts/fuzz.sh all [SECONDS]      every target in turn, SECONDS each
#   scripts/fuzz.sh list               the targets
#   scripts/fuzz.sh merge TARGET       folds what the runs found (fuzz-corpus/TARGET)
#                                      into the stored corpus, keeping only inputs
#                                      that reach new edges
# Each run reads the stored corpus fuzz/corpus/TARGET and keeps the inputs it
# finds in fuzz-corpus/TARGET; it prints the inputs run, the coverage and any
# finding (saved in build-fuzz/fuzz-findings). The status is non-zero when a
# target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

targets=(decoder datafile on_report jet_sql cli_args edf_writer patient_rows master_update)
binary() {
  case "$1" in
    decoder) echo fuzz_image_decoder ;;
    datafile) echo fuzz_data_file ;;
    *) echo "fuzz_$1" ;;
  esac
}

what=${1:?"target: all, list, merge TARGET or one of ${targets[*]}"}
if [[ "$what" == list ]]; then printf '%s\n' "${targets[@]}"; exit 0; fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSOMNEXA_FUZZ=ON -DSOMNEXA_GUI=OFF -DSOMNEXA_BENCH=OFF -DSOMNEXA_SCREENS=OFF >/dev/null
cmake --build build-fuzz --target somnexa_fuzz_targets -j"$(nproc)"

if [[ "$what" == merge ]]; then
  t=${2:?merge needs a target}
  mkdir -p "fuzz-corpus/$t" "fuzz/corpus/$t"
  merged=$(mktemp -d)
  trap 'rm -rf "$merged"' EXIT
  # Edges only (no hit counts): the fewest inputs that keep the coverage.
  build-fuzz/fuzz/"$(binary "$t")" -merge=1 -use_counters=0 "$merged" "fuzz/corpus/$t" "fuzz-corpus/$t"
  # The merge's own runs leave their scratch files (fuzz/fuzz_scratch_file.h):
  # those of processes that have ended go.
  for f in /dev/shm/somnexa-fuzz-* /tmp/somnexa-fuzz-*; do
    p=${f##*somnexa-fuzz-}; p=${p%%[!0-9]*}
    [[ -n "$p" && ! -d /proc/$p ]] && rm -rf "$f"
  done
  rm -f "fuzz/corpus/$t"/*
  cp "$merged"/* "fuzz/corpus/$t"/
  echo "fuzz/corpus/$t: $(ls "fuzz/corpus/$t" | wc -l) inputs, $(du -sh "fuzz/corpus/$t" | cut -f1)"
  exit 0
fi

seconds=${2:-60}
if [[ "$what" == all ]]; then run=("${targets[@]}"); else run=("$what"); fi
failed=0
for t in "${run[@]}"; do
  [[ " ${targets[*]} " == *" $t "* ]] || { echo "unknown target $t" >&2; exit 2; }
  mkdir -p "fuzz-corpus/$t"
  fuzz/run_fuzz.sh "build-fuzz/fuzz/$(binary "$t")" "fuzz/corpus/$t" "$seconds" build-fuzz/fuzz-findings \
    "fuzz-corpus/$t" || failed=1
done
exit $failed
