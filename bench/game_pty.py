#!/usr/bin/env python3
"""ZKtumble's cost while pieces fall, beside Debian's bastet, in the same run.

Each game runs alone in an 80x25 pseudo-terminal for SECONDS (default 10) with nobody
pressing keys. Printed per game: CPU use of its process over that time, bytes it sent to
the terminal, and bytes per fall step (each step is one burst of output: writes closer
than 40 ms together). The start-up screen is not counted.
Usage: bench/game_pty.py [build/dist] [SECONDS]
"""
import os
import select
import shutil
import sys
import tempfile
import time

from ptyrun import spawn, stop

DIST = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "dist")
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
SETTLE = 2.0  # start-up screen and first frame, not counted


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def measure(argv, env, start_keys=b""):
    pid, fd = spawn(argv, env)
    # Answer nothing: the terminal queries time out as on a plain terminal.
    deadline = time.monotonic() + SETTLE
    sent_keys = False
    while time.monotonic() < deadline:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            os.read(fd, 65536)
        if not sent_keys and start_keys and time.monotonic() > deadline - SETTLE / 2:
            os.write(fd, start_keys)
            sent_keys = True
    cpu0 = cpu_seconds(pid)
    t0 = time.monotonic()
    total = 0
    bursts = 0
    last = 0.0
    while time.monotonic() - t0 < SECONDS:
        r, _, _ = select.select([fd], [], [], 0.05)
        if not r:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        now = time.monotonic()
        if now - last > 0.04:
            bursts += 1
        last = now
        total += len(data)
    cpu = cpu_seconds(pid) - cpu0
    wall = time.monotonic() - t0
    stop(pid, fd)
    return 100.0 * cpu / wall, total, bursts


def main():
    work = tempfile.mkdtemp(prefix="zkbench")
    os.makedirs(os.path.join(work, "WORK"))
    env = dict(os.environ, TERM="xterm-256color",
               ZKDRIVES=f"C={work};E={os.path.abspath(DIST)}")
    rows = [("ZKtumble", measure([os.path.join(DIST, "ZKTRUN.EXE"), "C:\\WORK"], env))]
    bastet = shutil.which("bastet") or "/usr/games/bastet"
    if os.path.exists(bastet):
        rows.append(("bastet", measure([bastet], dict(os.environ, TERM="xterm-256color"), b"\r")))
    else:
        print("bastet is not installed (apt-get install bastet): only ZKtumble measured")
    shutil.rmtree(work, ignore_errors=True)
    print(f"{'game':10} {'CPU %':>7} {'bytes':>8} {'steps':>6} {'bytes/step':>11}   over {SECONDS:g} s")
    for name, (cpu, total, steps) in rows:
        per = total / steps if steps else 0
        print(f"{name:10} {cpu:7.2f} {total:8d} {steps:6d} {per:11.1f}")


if __name__ == "__main__":
    main()
