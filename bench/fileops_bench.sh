#!/bin/bash
# Copy, move and delete of many marked files, and one big copy, by the file manager beside
# cp, mv and rm on the same trees in the same run. Usage: bench/fileops_bench.sh [BUILD] [N] [MIB]
set -euo pipefail
build=${1:-build}
count=${2:-10000}
mib=${3:-1024}
exe=$(cd "$build/dist" && pwd)/ZKFRUN.EXE
root=$(mktemp -d /tmp/zkbench-ops-XXXXXX)
trap 'rm -rf "$root"' EXIT

# A layout of two file windows, the first on its first entry: 170-byte records.
layout() {
  python3 - "$root/C/WORK/ZKF.WIN" "$@" <<'EOF'
import sys
out = bytearray()
for seq, path in enumerate(sys.argv[2:]):
    rec = bytearray(170)
    rec[0] = seq
    rec[2] = 2
    rec[6] = len(path)
    rec[7:7 + len(path)] = path.encode()
    rec[87] = 2
    rec[88:90] = b".."
    rec[168] = 1
    out += rec
open(sys.argv[1], "wb").write(out)
EOF
}

fill() {
  rm -rf "$1"
  mkdir -p "$1"
  head -c 4096 /dev/urandom > "$root/block"
  for ((i = 0; i < count; i++)); do printf -v n '%s/F%05d.DAT' "$1" "$i"; cp "$root/block" "$n"; done
}

filer() {
  local keys=$1
  printf '%b' "$keys" > "$root/keys"
  ( cd "$root/C" && ZKDRIVES="C=$root/C;E=$(dirname "$exe")" ZKCONSOLE=headless ZKKEYS="$root/keys" \
    ZKSCREEN="$root/screen" ZKMEM=268435456 "$exe" 'C:\WORK' >/dev/null 2>&1 ) || true
}

seconds() {  # runs "$@", prints the wall time in seconds
  local t0 t1
  t0=$(date +%s.%N)
  "$@"
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc
}

report() { printf '%-34s %8.3f s   %-10s %8.3f s   ratio %5.2f\n' "$1" "$2" "$3" "$4" "$(echo "$2 / $4" | bc -l)"; }

mkdir -p "$root/C/WORK" "$root/C/DST"
fill "$root/C/SRC"

# Copy: mark all, Alt+F6 into the other window, no more name questions, quit.
layout 'C:\SRC\' 'C:\DST\'
zk=$(seconds filer 'Ctrl+Space\nAlt+F6\nEnter\nCtrl+Enter\nAlt+X\n')
got=$(ls "$root/C/DST" | wc -l)
[ "$got" -eq "$count" ] || echo "copy: $got of $count files" >&2
cpt=$(seconds cp -r "$root/C/SRC" "$root/cpdst")
report "copy $count x 4 KiB" "$zk" cp "$cpt"

# Move to another directory of the drive (the rename path), and with mv.
rm -rf "$root/C/DST" && mkdir "$root/C/DST"
layout 'C:\SRC\' 'C:\DST\'
zk=$(seconds filer 'Ctrl+Space\nShift+F6\nEnter\nCtrl+Enter\nAlt+X\n')
got=$(ls "$root/C/DST" | wc -l)
[ "$got" -eq "$count" ] || echo "move: $got of $count files" >&2
mkdir "$root/mvdst"
mvt=$(seconds bash -c "cd '$root/cpdst' && mv -t '$root/mvdst' -- *")
report "move $count x 4 KiB (same drive)" "$zk" mv "$mvt"

# Delete: mark all, F4, Enter.
layout 'C:\DST\'
zk=$(seconds filer 'Ctrl+Space\nF4\nEnter\nAlt+X\n')
got=$(ls "$root/C/DST" | wc -l)
[ "$got" -eq 0 ] || echo "delete: $got files left" >&2
rmt=$(seconds rm -rf "$root/mvdst")
report "delete $count x 4 KiB" "$zk" rm "$rmt"

# One big file.
rm -rf "$root/C/SRC" "$root/C/DST" "$root/cpdst"
mkdir -p "$root/C/SRC" "$root/C/DST"
head -c $((mib * 1048576)) /dev/urandom > "$root/C/SRC/BIG.DAT"
layout 'C:\SRC\' 'C:\DST\'
zk=$(seconds filer 'Ctrl+Space\nAlt+F6\nEnter\nCtrl+Enter\nAlt+X\n')
cmp -s "$root/C/SRC/BIG.DAT" "$root/C/DST/BIG.DAT" || echo "big copy differs" >&2
cpt=$(seconds cp "$root/C/SRC/BIG.DAT" "$root/cpbig")
report "copy one $mib MiB file" "$zk" cp "$cpt"
printf '%-34s %8.1f MiB/s   cp %8.1f MiB/s\n' "throughput" "$(echo "$mib / $zk" | bc -l)" \
  "$(echo "$mib / $cpt" | bc -l)"
