#!/bin/bash
# Tree windows on a big drive beside find: the scan without a log, the tree from its log, and
# find files; then a tree of D: = "/". Usage: bench/tree_bench.sh [BUILD] [DIRS] [FILES_PER_DIR]
set -euo pipefail
build=${1:-build}
dirs=${2:-20000}
per=${3:-10}
dist=$(cd "$build/dist" && pwd)
exe=$dist/ZKFRUN.EXE
root=$(mktemp -d /tmp/zkbench-tree-XXXXXX)
trap 'rm -rf "$root"' EXIT

# 20 top directories of 50 middle ones, the leaves below them holding the files.
mkdir -p "$root/C/WORK"
python3 - "$root/C" "$dirs" "$per" <<'EOF'
import os, sys
base, dirs, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for i in range(dirs):
    leaf = os.path.join(base, "T%02d" % (i % 20), "M%03d" % (i // 20 % 50), "L%05d" % i)
    os.makedirs(leaf, exist_ok=True)
    for f in range(per):
        open(os.path.join(leaf, "F%02d.DAT" % f), "w").close()
EOF
ndirs=$(find "$root/C" -type d | wc -l)
nfiles=$(find "$root/C" -type f | wc -l)

layout() {  # one window of the given kind on path
  python3 - "$root/C/WORK/ZKF.WIN" "$1" "$2" <<'EOF'
import sys
kind, path = int(sys.argv[2]), sys.argv[3]
rec = bytearray(170)
rec[2] = kind
rec[6] = len(path)
rec[7:7 + len(path)] = path.encode()
cur = b".." if kind == 2 else path.encode()
rec[87] = len(cur)
rec[88:88 + len(cur)] = cur
rec[168] = 1
open(sys.argv[1], "wb").write(bytes(rec))
EOF
}

filer() {  # keys, drives
  printf '%b' "$1" > "$root/keys"
  ( cd "$root/C" && ZKDRIVES="$2;E=$dist" ZKCONSOLE=headless ZKKEYS="$root/keys" \
    ZKSCREEN="$root/screen" "$exe" 'C:\WORK' >/dev/null 2>&1 ) || true
}

seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc
}

report() { printf '%-30s %8.3f s   %-14s %8.3f s   ratio %5.2f\n' "$1" "$2" "$3" "$4" "$(echo "$2 / $4" | bc -l)"; }

echo "drive: $ndirs directories, $nfiles files"
find "$root/C" -type d > /dev/null  # the same warm cache for both
rm -f "$root/C/WORK/ZKFC.LOG"
layout 2 'C:\'
scan=$(seconds filer 'F8\nAlt+X\n' "C=$root/C")
fd=$(seconds find "$root/C" -type d)
report "tree by scan (no log)" "$scan" "find -type d" "$fd"
logged=$(stat -c %s "$root/C/WORK/ZKFC.LOG")
[ "$logged" -eq $((ndirs * 15)) ] || echo "log holds $((logged / 15)) of $ndirs directories" >&2
layout 2 'C:\'
fromlog=$(seconds filer 'F8\nAlt+X\n' "C=$root/C")
report "tree from its log" "$fromlog" "find -type d" "$fd"
layout 3 'C:'
ff=$(seconds filer 'F6\nEnd\nBackspace\nBackspace\nBackspace\ntext *.XYZ\nEnter\nAlt+X\n' "C=$root/C")
grep -q 'No file matches' "$root/screen" || echo "find files did not end" >&2
fn=$(seconds find "$root/C" -iname '*.xyz')
report "find files" "$ff" "find -iname" "$fn"

# D: = "/": the default filter leaves system directories out; the tree must end.
rm -f "$root/C/WORK/ZKFD.LOG"
layout 2 'C:\'
slash=$(seconds filer 'F9\ntext D\nAlt+X\n' "C=$root/C;D=/")
printf '%-30s %8.3f s   %s nodes\n' 'tree of D: = "/"' "$slash" "$(( $(stat -c %s "$root/C/WORK/ZKFD.LOG" 2>/dev/null || echo 0) / 15 ))"
