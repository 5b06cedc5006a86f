#!/usr/bin/env bash
# One bounded fuzz run: SECONDS from the seeds, with a fixed seed. What the run finds on the way
# goes to a scratch corpus that is thrown away; an input that fails is kept in ARTIFACTS.
#   run.sh TARGET SEEDS ARTIFACTS SECONDS
set -euo pipefail
target=$1 seeds=$2 artifacts=$3 seconds=$4

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"
"$target" -seed=1 -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "$scratch" "$seeds"
