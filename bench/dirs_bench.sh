#!/bin/bash
# A big directory opened: the file manager's window (read, DOS names, sort, first frame,
# headless) beside `ls -f` and bench/dir_limit.c (getdents + statx + sort), on the same
# directories in the same run. Usage: bench/dirs_bench.sh [BUILD] [COUNTS...]
set -euo pipefail
build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(10000 100000 ${ZKBENCH_MILLION:+1000000})
root=$(mktemp -d /tmp/zkbench-dirs-XXXXXX)
trap 'rm -rf "$root"' EXIT
cc -O2 -o "$root/dir_limit" "$(dirname "$0")/dir_limit.c" -lpthread
dist=$(cd "$build/dist" && pwd)
exe=$dist/ZKFRUN.EXE

ms() { # best of three runs of a command, in milliseconds
  local best=999999 t0 t1 took
  for _ in 1 2 3; do
    t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N)
    took=$(( (t1 - t0) / 1000000 )); [ $took -lt $best ] && best=$took
  done
  echo $best
}

printf '%-15s %10s %10s %12s %8s\n' entries "ls -f" limit "ZKfiler" "x limit"
for n in "${counts[@]}"; do for kind in long short; do
  # Long names need aliases; short ones are unique 8.3 names already.
  fmt='file%07g.txt'; [ $kind = short ] && fmt='F%07g.TXT'
  d="$root/C/D$n"
  mkdir -p "$d" "$root/C/W$n"
  (cd "$d" && seq -f "$fmt" 1 "$n" | xargs touch)
  # The file manager started on the directory, its first frame drawn, then ended by the
  # used-up key script (exit 124).
  : > "$root/keys"
  zk() { (cd "$d" && ZKCONSOLE=headless ZKKEYS="$root/keys" ZKMEM=268435456 \
          ZKDRIVES="C=$root/C;E=$dist" "$exe" "C:\\W$n"); }
  a=$(ms ls -f "$d"); b=$(ms "$root/dir_limit" "$d"); c=$(ms zk)
  printf '%-15s %8s ms %7s ms %9s ms %8s\n' "$n $kind" "$a" "$b" "$c" \
    "$(awk -v c="$c" -v b="$b" 'BEGIN { printf "%.2f", b ? c / b : 0 }')"
  rm -rf "$d" "$root/C/W$n"
done; done
