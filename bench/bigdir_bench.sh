#!/bin/bash
# Big directories beside mc: open to the first frame and keys, through a pty.
# Usage: bench/bigdir_bench.sh [BUILD] [COUNTS...] (ZKBENCH_MILLION=1 adds 1 000 000 entries)
set -euo pipefail
build=${1:-build}
shift || true
exec python3 "$(dirname "$0")/bigdir_keys.py" "$build/dist" "$@"
