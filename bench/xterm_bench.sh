#!/bin/bash
# A highlight move and a pull-down in xterm (real X key events) and in a plain pty, beside mc.
# Usage: bench/xterm_bench.sh [BUILD] [REPEATS]
set -euo pipefail
exec python3 "$(dirname "$0")/xterm_keys.py" "${1:-build}/dist" "${2:-60}"
