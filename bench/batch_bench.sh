#!/bin/bash
# Batch lines and start-up of COMMAND.COM beside bash and dash, in the same run: a batch
# file of N lines of IF and SET (the same work as a shell script), and /C ECHO x started
# R times. Usage: bench/batch_bench.sh [BUILD] [N] [R]
set -euo pipefail
build=${1:-build}
lines=${2:-20000}
runs=${3:-300}
for sh in bash dash; do
  if ! command -v $sh >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "batch_bench: $sh is missing" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $sh >/dev/null
  fi
done
com=$(cd "$build/dist" && pwd)/COMMAND.COM
root=$(mktemp -d /tmp/zkbench-batch-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/C"
{ printf '@ECHO OFF\r\n'; for ((i = 0; i < lines; i++)); do printf 'IF %%1==a SET X%%2=line %d\r\n' $i; done; } \
  > "$root/C/LINES.BAT"
{ for ((i = 0; i < lines; i++)); do printf 'if [ "$1" = a ]; then X_b="line %d"; fi\n' $i; done; } > "$root/lines.sh"
cd "$root/C"
export ZKDRIVES="C=$root/C" ZKPATH=
ns() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N); echo $((t1 - t0)); }
best() { local b=0 t; for _ in 1 2 3; do t=$(ns "$@"); { [ $b -eq 0 ] || [ $t -lt $b ]; } && b=$t; done; echo $b; }
per_line() { awk -v t="$1" -v n="$lines" 'BEGIN { printf "%.2f", t / n / 1000 }'; }
# A batch file changed in the last two seconds is read line by line, as every file was
# before; an older one is held.
f=$(best "$com" /C 'C:\LINES.BAT' a b)
printf 'batch lines (%d), file just written (read line by line): COMMAND.COM %s us/line\n' "$lines" "$(per_line "$f")"
sleep 2.2
start_loop() { for ((k = 0; k < runs; k++)); do "$@"; done; }
c=$(best "$com" /C 'C:\LINES.BAT' a b); b=$(best bash "$root/lines.sh" a b); d=$(best dash "$root/lines.sh" a b)
printf 'batch lines (%d): COMMAND.COM %s us/line, bash %s, dash %s; x bash %s\n' "$lines" \
  "$(per_line "$c")" "$(per_line "$b")" "$(per_line "$d")" "$(awk -v c="$c" -v b="$b" 'BEGIN { printf "%.2f", c / b }')"
c=$(best start_loop "$com" /C ECHO x); b=$(best start_loop bash -c 'echo x'); d=$(best start_loop dash -c 'echo x')
us() { awk -v t="$1" -v n="$runs" 'BEGIN { printf "%.0f", t / n / 1000 }'; }
printf '/C ECHO x (%d starts): COMMAND.COM %s us, bash %s, dash %s; x dash %s\n' "$runs" \
  "$(us "$c")" "$(us "$b")" "$(us "$d")" "$(awk -v c="$c" -v d="$d" 'BEGIN { printf "%.2f", c / d }')"
# Started by hand, without ZKPATH: the DOS PATH is the host's, on D: as the launcher maps /.
host_loop() { (unset ZKPATH; export ZKDRIVES="C=$root/C;D=/"; start_loop "$@"); }
c=$(best host_loop "$com" /C ECHO x); d=$(best start_loop dash -c 'echo x')
printf '/C ECHO x without ZKPATH (%d starts): COMMAND.COM %s us, dash %s; x dash %s\n' "$runs" \
  "$(us "$c")" "$(us "$d")" "$(awk -v c="$c" -v d="$d" 'BEGIN { printf "%.2f", c / d }')"
