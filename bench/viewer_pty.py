#!/usr/bin/env python3
"""Time to the first frame of ZKfiler's viewer on a large text file, in text and in hex,
beside less on the same file, each in an 80x25 pseudo-terminal in the same run.

ZKfiler starts on a one-window layout with the cursor on the file; the clock runs from the
Shift+F5 key to the first line (hex: the same bytes named BIG.COM, a program file) of the file on the terminal. less runs
from its start to the same line.
Usage: bench/viewer_pty.py [build/dist] [MiB]   (default 1024 MiB, the file in a temp dir)
"""
import os
import select
import signal
import sys
import tempfile
import time

from ptyrun import spawn, stop

DIST = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "dist"))
MIB = int(sys.argv[2]) if len(sys.argv) > 2 else 1024


def wait_for(fd, marker, seen, timeout=120.0):
    end = time.monotonic() + timeout
    while marker not in seen[0]:
        left = end - time.monotonic()
        if left <= 0:
            return False
        r, _, _ = select.select([fd], [], [], left)
        if not r:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        seen[0] += data
        # Answer the device-attributes query as a plain VT220 does.
        if b"\x1b[c" in seen[0]:
            seen[0] = seen[0].replace(b"\x1b[c", b"")
            os.write(fd, b"\x1b[?62;c")
    return True


def record(kind, path, current):
    r = bytearray(170)
    r[2] = kind
    r[6] = len(path)
    r[7:7 + len(path)] = path.encode()
    r[87] = len(current)
    r[88:88 + len(current)] = current.encode()
    r[168] = 1
    return bytes(r)


def main():
    tmp = tempfile.mkdtemp(prefix="zkviewbench")
    os.makedirs(f"{tmp}/WORK")
    big = f"{tmp}/BIG.TXT"
    line = b"%09d the quick brown fox jumps over the lazy dog, again\r\n"
    with open(big, "wb") as f:
        chunk = b"".join(line % i for i in range(100000))
        for _ in range((MIB << 20) // len(chunk) + 1):
            f.write(chunk)
    with open(f"{tmp}/WORK/ZKF.WIN", "wb") as f:
        f.write(record(2, "C:\\", "BIG.TXT"))
    env = dict(os.environ, TERM="xterm-256color", ZKDRIVES=f"C={tmp};E={os.path.abspath(DIST)}")
    for k in ("ZKCONSOLE", "ZKKEYS", "ZKSCREEN", "ZKFLAGS", "ZKMEM"):
        env.pop(k, None)
    size = os.path.getsize(big) >> 20
    # A program file opens in hex: the same bytes under a .COM name.
    os.link(big, f"{tmp}/BIG.COM")
    for mode, name, marker in (("text", "BIG.TXT", b"000000000 the quick"),
                               ("hex", "BIG.COM", b"30303030 30303030")):
        with open(f"{tmp}/WORK/ZKF.WIN", "wb") as f:
            f.write(record(2, "C:\\", name))
        pid, fd = spawn([f"{DIST}/ZKFRUN.EXE", "C:\\WORK"], env, tmp)
        seen = [b""]
        if not wait_for(fd, b"F10=Menu", seen):
            print("ZKfiler did not start")
            stop(pid, fd, signal.SIGKILL)
            continue
        time.sleep(0.1)
        seen[0] = b""
        start = time.monotonic()
        os.write(fd, b"\x1b[15;2~")  # Shift+F5
        ok = wait_for(fd, marker, seen)
        took = (time.monotonic() - start) * 1000
        print(f"ZKfiler viewer, {mode}, {size} MiB: {took:.0f} ms to the first frame" if ok else
              f"ZKfiler viewer, {mode}: no frame")
        stop(pid, fd, signal.SIGKILL)
    os.remove(f"{tmp}/BIG.COM")
    pid, fd = spawn(["/usr/bin/less", big], dict(os.environ, TERM="xterm-256color"), tmp)
    seen = [b""]
    start = time.monotonic()
    ok = wait_for(fd, b"000000000 the quick", seen)
    print(f"less, {size} MiB: {(time.monotonic() - start) * 1000:.0f} ms to the first frame" if ok else "less: no frame")
    stop(pid, fd, signal.SIGKILL)
    os.remove(big)
    for f in os.listdir(f"{tmp}/WORK"):
        os.remove(f"{tmp}/WORK/{f}")
    os.rmdir(f"{tmp}/WORK")
    os.rmdir(tmp)


main()
