#!/bin/bash
# The file manager started again on its saved layout with a window on a big directory: time
# to the first frame and to the first key acted on, in a pty.
# Usage: bench/restartframe_bench.sh [BUILD] [FILES] [RUNS]
set -euo pipefail
exec python3 "$(dirname "$0")/restartframe_pty.py" "${1:-build}/dist" "${2:-100000}" "${3:-7}"
