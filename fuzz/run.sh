#!/bin/bash
# Runs one fuzz target: fuzz/run.sh <target> [seconds] [more libFuzzer options]
# One process (one job, one worker). New inputs go to build-fuzz/corpus/<target>, findings to build-fuzz/findings/.
set -e
cd "$(dirname "$0")/.."
t=$1; secs=${2:-150}; shift; [ $# -gt 0 ] && shift
mkdir -p build-fuzz/corpus/$t build-fuzz/findings
# The targets that read files write them to a private folder; on a RAM disk
# when there is one, so the flushes of the configuration writer cost nothing.
[ -z "$TMPDIR" ] && [ -d /dev/shm ] && export TMPDIR=/dev/shm
# Each run has a temporary folder of its own, so that targets running side
# by side never see each other's folders come and go (the unpacking target
# watches its temporary folder for files an archive writes beside its own).
# Left behind only when a finding kept the target's folder in it.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/qv-fuzz-run-$t-XXXXXX")
export TMPDIR
trap 'rmdir "$TMPDIR" 2>/dev/null || true' EXIT
build-fuzz/bin/fuzz_$t -max_total_time=$secs -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/findings/$t- "$@" build-fuzz/corpus/$t fuzz/corpus/$t
