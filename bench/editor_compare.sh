#!/usr/bin/env bash
# The editor beside nano and vim on the same 10 MB file, in a real terminal (tmux, 80x25):
# time to the first frame, bytes sent for Down, PgDn and Ctrl+PgDn; then search and replace
# beside vim -es and sed, and sorting a table beside LC_ALL=C sort.
# Usage: bench/editor_compare.sh   (after ./zk build; installs nano, vim and tmux when missing)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=$root/build/dist
[ -x "$dist/ZKERUN.EXE" ] || { echo "build first: ./zk build" >&2; exit 1; }
for p in nano vim tmux; do
  command -v $p >/dev/null || { apt-get update -qq >/dev/null; apt-get install -y -qq nano vim tmux >/dev/null; break; }
done

work=$(mktemp -d /tmp/zkcompare.XXXXXX)
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/WORK"
export TMUX_TMPDIR=$work
python3 - "$work" <<'EOF'
import sys, random
w = sys.argv[1]
with open(w + "/BIG.TXT", "wb") as f:
    for i in range(230000):
        line = "Line %d: the quick brown fox jumps over a lazy dog" % i
        if i % 2 == 0: line += " and the"
        f.write(line.encode() + b"\r\n")
random.seed(1)
with open(w + "/T.ZKT", "wb") as f, open(w + "/T.TXT", "wb") as g:
    f.write(b"  00\r\nNAME                020\r\nAGE                 1 3\r\nZKT\r\n")
    for i in range(100000):
        rec = ("N%07d            %3d" % (random.randrange(10**7), random.randrange(1000))).encode()
        f.write(rec + b"\r\n"); g.write(rec + b"\n")
EOF

now() { date +%s%N; }
ms() { echo $(( ($2 - $1) / 1000000 )); }

# Starts cmd in a fresh 80x25 pane and waits until the pane shows text; prints milliseconds.
first_frame() { # TEXT CMD...
  local text=$1; shift
  tmux kill-server 2>/dev/null || true
  sleep 0.2
  local t0; t0=$(now)
  tmux new-session -d -x 80 -y 25 -s b "$@"
  while ! tmux capture-pane -p -t b 2>/dev/null | grep -q "$text"; do sleep 0.005; done
  ms "$t0" "$(now)"
}

# Bytes the program sends to the terminal for one key, after the screen has settled.
key_bytes() { # KEY
  local out=$work/pipe.$RANDOM
  sleep 0.3
  tmux pipe-pane -t b -o "cat > $out" || { echo "?"; return; }
  sleep 0.1
  tmux send-keys -t b "$1" || true
  sleep 0.6
  tmux pipe-pane -t b || true
  sleep 0.1
  wc -c < "$out" 2>/dev/null || echo "?"
}

zke() { echo "env ZKDRIVES='C=$work;E=$dist' ZKMEM=268435456 HOME=$work $dist/ZKERUN.EXE 'C:\\WORK' 'C:\\BIG.TXT'"; }

echo "time to the first frame on BIG.TXT (230 000 lines, $(($(stat -c %s "$work/BIG.TXT") / 1024)) KiB), milliseconds:"
for i in 1 2 3; do
  printf '  ZKERUN %s  nano %s  vim -u NONE %s\n' \
    "$(first_frame 'Line 1:' bash -c "$(zke)")" \
    "$(first_frame 'Line 1:' nano "$work/BIG.TXT")" \
    "$(first_frame 'Line 1:' vim -u NONE "$work/BIG.TXT")"
done

echo "bytes sent to the terminal (Down, PgDn, Ctrl+PgDn):"
for prog in zkerun nano vim; do
  case $prog in
    zkerun) first_frame 'Line 1:' bash -c "$(zke)" >/dev/null ;;
    nano) first_frame 'Line 1:' nano "$work/BIG.TXT" >/dev/null ;;
    vim) first_frame 'Line 1:' vim -u NONE "$work/BIG.TXT" >/dev/null ;;
  esac
  down=$(key_bytes Down); pgdn=$(key_bytes NPage)
  if [ $prog = nano ]; then last=$(key_bytes M-/); elif [ $prog = vim ]; then last=$(key_bytes G); else last=$(key_bytes C-NPage); fi
  printf '  %-7s Down %s  PgDn %s  last line %s\n' $prog "$down" "$pgdn" "$last"
done
tmux kill-server 2>/dev/null || true

run_keys() { # KEYS FILE
  printf '%b' "$1" > "$work/keys"
  local t0; t0=$(now)
  ZKDRIVES="C=$work;E=$dist" ZKCONSOLE=headless ZKKEYS=$work/keys ZKSCREEN=$work/screen \
    ZKMEM=268435456 "$dist/ZKERUN.EXE" 'C:\WORK' "$2" >/dev/null 2>&1 || true
  ms "$t0" "$(now)"
}
echo "search to the end without a hit, milliseconds (the open included for ZKERUN and vim):"
t0=$(now); vim -u NONE -es -c 'silent! /zebra' -c 'q!' "$work/BIG.TXT" || true; vimt=$(ms "$t0" "$(now)")
printf '  ZKERUN %s  vim -u NONE -es %s\n' "$(run_keys 'F6\ntext zebra\nEnter\n' 'C:\BIG.TXT')" "$vimt"
echo "replace 115 000 hits without asking, milliseconds:"
cp "$work/BIG.TXT" "$work/R.TXT"
zt=$(run_keys 'Shift+F6\ntext and the\nTab\ntext & THE\nTab\nSpace\nEnter\nF2\nAlt+X\n' 'C:\R.TXT')
t0=$(now); sed 's/and the/\& THE/g' "$work/BIG.TXT" > "$work/S.TXT"; sedt=$(ms "$t0" "$(now)")
printf '  ZKERUN (with the save) %s  sed %s\n' "$zt" "$sedt"
echo "sort 100 000 records by name, milliseconds:"
zt=$(run_keys 'Shift+F3\nEnter\n' 'C:\T.ZKT')
t0=$(now); LC_ALL=C sort "$work/T.TXT" > "$work/sorted"; st=$(ms "$t0" "$(now)")
printf '  ZKERUN (with the open) %s  LC_ALL=C sort %s\n' "$zt" "$st"
