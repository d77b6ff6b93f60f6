#!/bin/bash
# Start-up to the first frame (headless, ended by the used-up key script) of every program
# the run cycle starts, beside /bin/true, ls, dash and bench/dir_limit.c on the same
# directories in the same run: R starts each, best of three, microseconds a start.
# Usage: bench/startup_bench.sh [BUILD] [R]
set -euo pipefail
build=${1:-build}
runs=${2:-200}
dist=$(cd "$build/dist" && pwd)
root=$(mktemp -d /tmp/zkbench-start-XXXXXX)
trap 'rm -rf "$root"' EXIT
cc -O2 -o "$root/dir_limit" "$(dirname "$0")/dir_limit.c" -lpthread
mkdir -p "$root/C/W" "$root/C/D10"
(cd "$root/C/D10" && seq -f 'file%07g.txt' 1 10 | xargs touch)
: >"$root/keys"
cd "$root/C/W"
export ZKCONSOLE=headless ZKKEYS="$root/keys" ZKMEM=268435456 ZKDRIVES="C=$root/C;E=$dist"
loop() { for ((k = 0; k < runs; k++)); do "$@" >/dev/null 2>&1 || true; done; }
us() { # best of three loops of R starts, microseconds a start
  local best=0 t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s%N); loop "$@"; t1=$(date +%s%N); t=$(((t1 - t0) / runs / 1000))
    { [ $best -eq 0 ] || [ $t -lt $best ]; } && best=$t
  done
  echo $best
}
t=$(us /bin/true)
row() { # LABEL COMMAND...
  local label=$1 u; shift
  u=$(us "$@")
  printf '%-34s %7s us %6s x true\n' "$label" "$u" "$(awk -v u="$u" -v t="$t" 'BEGIN { printf "%.2f", u / t }')"
}
printf '%-34s %7s us %6s x true\n' "/bin/true" "$t" "1.00"
row "ls (10 entries)" ls "$root/C/D10"
row "dash -c true" dash -c true
row "limit program (10 entries)" "$root/dir_limit" "$root/C/D10"
row "ZKFRUN.EXE, empty directory" "$dist/ZKFRUN.EXE" 'C:\W'
row "ZKFRUN.EXE, 10 entries" "$dist/ZKFRUN.EXE" 'C:\D10'
row "ZKERUN.EXE" "$dist/ZKERUN.EXE"
row "ZKMRUN.EXE" "$dist/ZKMRUN.EXE"
row "ZKTRUN.EXE" "$dist/ZKTRUN.EXE"
row "COMMAND.COM /C ECHO x" "$dist/COMMAND.COM" /C ECHO x
