#!/usr/bin/env bash
# The whole installation of the distribution set by ZKINST (headless, answers scripted:
# the dialog's defaults, Esc at the end so the editor is not timed) beside `cp -a` of the
# same files, each into an empty directory. Usage: bench/install_bench.sh [build/dist] [ROUNDS]
set -euo pipefail
dist=$(cd "${1:-$(dirname "$0")/../build/dist}" && pwd)
rounds=${2:-5}
files="ZKFRUN.EXE ZKFUK.NLS ZKFNO.NLS ZKFUK.HLP ZKFNO.HLP ZKMRUN.EXE ZKMLOG.EXE ZKMEND.BAT
ZKMUK.NLS ZKMNO.NLS ZKMUK.HLP ZKMNO.HLP ZKERUN.EXE ZKEUK.NLS ZKENO.NLS ZKEUK.HLP ZKENO.HLP
ZKTRUN.EXE ZKTUK.NLS ZKTNO.NLS ZKTUK.HLP ZKTNO.HLP ZKNLSGEN.EXE ZK_UK.NLS ZK_NO.NLS ZK_UK.HLP
ZK_NO.HLP ZK.TXT README.ZK"
bytes=0
for f in $files; do bytes=$((bytes + $(stat -c %s "$dist/$f"))); done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'Enter\nEsc\n' >"$tmp/keys"
now() { date +%s%N; }
best_inst=999999999999 best_cp=999999999999
for _ in $(seq "$rounds"); do
  rm -rf "$tmp/c" "$tmp/cp" && mkdir -p "$tmp/c" "$tmp/cp"
  t0=$(now)
  (cd "$dist" && ZKDRIVES="C=$tmp/c;E=$dist" ZKPATH="" ZKCONSOLE=headless ZKKEYS="$tmp/keys" \
     ZKSCREEN="$tmp/screen" ./ZKINST.EXE >/dev/null)
  t1=$(now)
  (cd "$dist" && cp -a $files "$tmp/cp/")
  t2=$(now)
  [ $((t1 - t0)) -lt $best_inst ] && best_inst=$((t1 - t0))
  [ $((t2 - t1)) -lt $best_cp ] && best_cp=$((t2 - t1))
done
[ "$(ls "$tmp/c/ZKU" | wc -l)" -ge 33 ] || { echo "the installation did not complete" >&2; exit 1; }
echo "29 files, $((bytes / 1024)) K; best of $rounds rounds:"
echo "  ZKINST (whole run, start to end)  $((best_inst / 1000000)) ms"
echo "  cp -a of the same files           $((best_cp / 1000000)) ms"
