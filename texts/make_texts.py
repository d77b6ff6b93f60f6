#!/usr/bin/env python3
"""Produce the DOS text files (ZK.TXT and the .HLP files) from their UTF-8 working copies.

The working copies in texts/src/ are UTF-8 with LF line ends; the programs read code page 865
bytes with CR LF line ends.  Run from anywhere:  python3 texts/make_texts.py
With --check nothing is written; the exit code is 1 when a produced file is out of date.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "src")



# Each program keeps its message sections in a working copy of its own; ZK.TXT is the
# common and file-manager copy followed by these, in this order.
PROGRAM_SOURCES = ["zk-edit.txt", "zk-menu.txt", "zk-game.txt", "zk-inst.txt"]


def produced_name(src_name):
    """src/zk.txt gives ZK.TXT, src/zkfuk.hlp gives ZKFUK.HLP."""
    return src_name.upper()


def read_source(src_name):
    with open(os.path.join(SRC, src_name), encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [(l, f"{src_name}:{i + 1}") for i, l in enumerate(lines)]


def encode_line(line, where, message_source):
    line = line.rstrip("\r")
    # a message with no text keeps its number, padded to the four free columns
    if message_source and line.strip().isdigit() and len(line) <= 4:
        line = line.ljust(4)
    try:
        return line.encode("cp865")
    except UnicodeEncodeError as err:
        sys.exit(f"{where}: character not in code page 865: {line[err.start:err.end]!r}")


def produce(src_name, out_name, check_only):
    lines = read_source(src_name)
    message_source = src_name.endswith(".txt")
    if src_name == "zk.txt":
        for extra in PROGRAM_SOURCES:
            if os.path.exists(os.path.join(SRC, extra)):
                lines += read_source(extra)
    data = b"".join(encode_line(l, where, message_source) + b"\r\n" for l, where in lines)
    out = os.path.join(HERE, out_name)
    old = open(out, "rb").read() if os.path.exists(out) else None
    if old == data:
        return True
    if check_only:
        print(f"{out_name} is out of date: run make_texts.py")
        return False
    with open(out, "wb") as f:
        f.write(data)
    print(f"wrote {out_name} ({len(lines)} lines)")
    return True


def main():
    check_only = "--check" in sys.argv[1:]
    names = sorted(n for n in os.listdir(SRC)
                   if n.endswith((".txt", ".hlp")) and n not in PROGRAM_SOURCES)
    ok = all([produce(n, produced_name(n), check_only) for n in names])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
