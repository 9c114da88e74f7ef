#!/usr/bin/env bash
# Runs one libFuzzer target for $TOVRACALC_FUZZ_SECONDS from its seeds. New
# inputs go to a scratch folder; a crash or broken invariant, and the run's
# log, to FINDINGS.
#
# Usage: run_fuzzer.sh FUZZER SEEDS FINDINGS
set -euo pipefail
fuzzer=$1
seeds=$2
findings=$3
seconds=${TOVRACALC_FUZZ_SECONDS:?set TOVRACALC_FUZZ_SECONDS to the seconds each target runs (./dev fuzz does)}
name=$(basename "$fuzzer")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"
log=$findings/$name.log

echo "$name for ${seconds}s"
status=0
QT_QPA_PLATFORM=offscreen "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "$scratch" "$seeds" >"$log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "fuzz target $name failed (status $status); the input is in $findings" >&2
    exit 1
fi
