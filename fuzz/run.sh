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
exec build-fuzz/bin/fuzz_$t -max_total_time=$secs -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/findings/$t- "$@" build-fuzz/corpus/$t fuzz/corpus/$t
