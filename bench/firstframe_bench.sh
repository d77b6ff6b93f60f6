#!/bin/bash
# The file manager's first frame on a silent terminal and on one that answers (a pty).
# Usage: bench/firstframe_bench.sh [BUILD] [RUNS]
set -euo pipefail
exec python3 "$(dirname "$0")/firstframe_pty.py" "${1:-build}/dist" "${2:-9}"
