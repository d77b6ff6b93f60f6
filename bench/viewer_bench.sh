#!/usr/bin/env bash
# ./zk bench viewer: the viewer's first frame on a large file beside less (bench/viewer_pty.py);
# ZKVIEWMIB sets the file's size in MiB (default 1024).
set -euo pipefail
exec python3 "$(dirname "$0")/viewer_pty.py" "${1:-build}/dist" "${ZKVIEWMIB:-1024}"
