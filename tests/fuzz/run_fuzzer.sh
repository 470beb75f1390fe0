#!/usr/bin/env bash
# run_fuzzer.sh BINARY SEED_DIR SCRATCH_DIR SECONDS [libFuzzer options...]
# Fuzzes BINARY for SECONDS in one process (one core), starting from a scratch copy of SEED_DIR, so new
# inputs never land in the repository. A finding is written into SCRATCH_DIR/findings and
# fails the run.
set -euo pipefail
binary=$1 seeds=$2 scratch=$3 seconds=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch/corpus" "$scratch/findings"
cp "$seeds"/* "$scratch/corpus/"
exec "$binary" "$scratch/corpus" -max_total_time="$seconds" \
  -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$scratch/findings/" "$@"
