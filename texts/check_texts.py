#!/usr/bin/env python3
"""Check the produced message source and help files before they are shipped.

Usage: check_texts.py [texts folder]   (default: the folder of this script)
Exit code 0 when everything is in order, 1 otherwise; each fault is printed as file:line: text.
"""
import os
import re
import sys

# sections and the number of messages each must hold
SECTIONS = {"ZK_UK": 59, "ZK_NO": 59, "ZKFUK": 140, "ZKFNO": 140}
# language pairs whose messages must agree in placeholders and hot letters
PAIRS = [("ZK_UK", "ZK_NO"), ("ZKFUK", "ZKFNO")]
# limits of the message compiler's working storage for one section
MAX_MESSAGES = 200
MAX_RECORD_BYTES = 4001

# menus and dialogs whose hot letters must differ, per program as (common section, program
# section) of each language -> groups; "c" numbers are common messages
HOT_LETTERS = [([("ZK_UK", "ZKFUK"), ("ZK_NO", "ZKFNO")], {
    "common: Help menu": ["c24", "c54", "c55", "c37"],
    "common: display options": ["c42", "c53", "c43", "c44", "c45", "c56", "c57"],
    "filer: menu bar": [88, 89, "c49", 90, "c21"],
    "filer: File menu": [91, 92, "c27", "c36", 95, 96, 97, 98, "c28", "c29", 100, "c25"],
    "filer: Directory menu": [103, 93, 61, 106, 102, 99, 101],
    "filer: Options menu": ["c50", "c52", "c32", 121, 63, 130],
    "filer: Window menu": [104, 105, "c23"],
    "filer: settings": [59, 60, 62, 64, 65, 66, 67, 68, 122],
    "filer: select files": [115, 116, 117, 118, 119, 120],
    "filer: sort": [107, 108, 109, 110, 111, 112, 113],
    "filer: run": [10, 122],
    "filer: backup": [5, 6],
    "filer: attributes": [136, 137, 138, 139],
    "filer: path question": [16, 17],
})]

COMMON_TOPICS = ["*HLP", "*KBD", "*DIS", "*COL", "*CP", "*D1", "*ABO"]
FILER_TOPICS = ["*A", "*B", "*C", "*D", "*E", "*1", "*2", "*3",
                "*B1", "*B2", "*B3", "*B4", "*B5", "*C1", "*C2", "*C3",
                "*D3", "*D4", "*E2", "*E3", "*E4", "*E5", "*OH", "*CNF"]
# the file manager's help file sends these on to the common file with a "%" line
FILER_SHARED = ["*HLP", "*KBD", "*DIS", "*COL", "*CP", "*ABO"]
# help file -> (topics it must hold, topics that only forward, the common file they go to)
HELP_FILES = {
    "ZK_UK.HLP": (COMMON_TOPICS, [], None),
    "ZK_NO.HLP": (COMMON_TOPICS, [], None),
    "ZKFUK.HLP": (FILER_TOPICS + FILER_SHARED, FILER_SHARED, "ZK_UK.HLP"),
    "ZKFNO.HLP": (FILER_TOPICS + FILER_SHARED, FILER_SHARED, "ZK_NO.HLP"),
}


# section -> {message number: the most characters its place on the screen holds}
WIDTHS = {}


def load_program_tables():
    """Each later program adds its sections, pairs, hot-letter groups and help files from
    checks/<program>.py, which sets SECTIONS, PAIRS, HOT_LETTERS and HELP_FILES of its own."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "checks")
    if not os.path.isdir(folder):
        return
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".py"):
            continue
        tables = {"COMMON_TOPICS": COMMON_TOPICS}
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            exec(compile(f.read(), name, "exec"), tables)
        SECTIONS.update(tables.get("SECTIONS", {}))
        PAIRS.extend(tables.get("PAIRS", []))
        HOT_LETTERS.extend(tables.get("HOT_LETTERS", []))
        HELP_FILES.update(tables.get("HELP_FILES", {}))
        for section, widths in tables.get("WIDTHS", {}).items():
            WIDTHS.setdefault(section, {}).update(widths)


load_program_tables()
# texts/ids/<stem>.ids names messages of these sections (the UK one counts)
ID_SECTIONS = {"common": "ZK_UK", "filer": "ZKFUK", "edit": "ZKEUK", "menu": "ZKMUK",
               "game": "ZKTUK", "inst": "ZKIUK"}
HELP_WIDTH = 71   # the help viewer shows at most this many characters of a line (its list is 75 wide)

faults = []


def fault(where, text):
    faults.append(f"{where}: {text}")


def read_lines(path):
    data = open(path, "rb").read()
    if b"\r\n" in data and data.count(b"\n") != data.count(b"\r\n"):
        fault(path, "mixed line ends")
    return data.replace(b"\r\n", b"\n").split(b"\n")[:-1] if data.endswith(b"\n") \
        else data.replace(b"\r\n", b"\n").split(b"\n")


def check_bytes(where, line):
    for b in line:
        if b < 32 or b == 127:
            fault(where, f"control character {b}")
            return
    # a lead byte followed by continuation bytes is UTF-8 left in a code-page file
    if re.search(rb"[\xc2-\xf4][\x80-\xbf]", line):
        fault(where, "looks like UTF-8, not code page text")


def parse_source(path):
    """Sections of the message source as name -> list of (text, hot position, line number)."""
    sections = {}
    lines = read_lines(path)
    if lines and not lines[0].startswith(b":"):
        fault(f"{path}:1", "the first line must be a section header (the compiler takes it as one)")
    i = 0
    while i < len(lines) and not lines[i].startswith(b":"):
        i += 1
    while i < len(lines):
        header = lines[i]
        name = header[1:9].split(b".")[0].decode("cp865").upper()
        if name != name.strip() or not name:
            fault(f"{path}:{i + 1}", f"section name {name!r} has blanks")
        marker = lines[i + 1][4:5] if i + 1 < len(lines) and len(lines[i + 1]) >= 5 else b"^"
        i += 2
        messages = []
        while i < len(lines) and not lines[i].startswith(b":"):
            where = f"{path}:{i + 1}"
            line = lines[i]
            check_bytes(where, line)
            number = line[:4].strip()
            if number and number != str(len(messages) + 1).encode():
                fault(where, f"numbered {number.decode()}, expected {len(messages) + 1}")
            text = line[4:]
            p = text.find(marker)
            hot = 0
            if p >= 0:
                text = text[:p] + text[p + 1:]
                hot = p + 1
                if hot > len(text) or text[p:p + 1] == b" ":
                    fault(where, "hot-key marker not before a letter")
            if len(text) > 79:
                fault(where, f"text of {len(text)} characters (at most 79)")
            messages.append((text, hot, i + 1))
            i += 1
        sections[name] = (messages, marker)
    return sections


def check_source(folder):
    path = os.path.join(folder, "ZK.TXT")
    sections = parse_source(path)
    for name, count in SECTIONS.items():
        if name not in sections:
            fault(path, f"section {name} missing")
            continue
        messages, _ = sections[name]
        if len(messages) != count:
            fault(path, f"section {name} has {len(messages)} messages, expected {count}")
        record_bytes = sum(len(t[:79]) + 2 for t, _, _ in messages)
        if len(messages) > MAX_MESSAGES or record_bytes > MAX_RECORD_BYTES:
            fault(path, f"section {name} too big for the compiler: "
                        f"{len(messages)} messages, {record_bytes} bytes of records")
    for a, b in PAIRS:
        if a not in sections or b not in sections:
            continue
        for (ta, ha, la), (tb, hb, lb) in zip(sections[a][0], sections[b][0]):
            if ta.count(b"%") != tb.count(b"%"):
                fault(f"{path}:{lb}", f"'%' count differs from line {la}")
            if (ha == 0) != (hb == 0):
                fault(f"{path}:{lb}", f"hot letter present in only one language (line {la})")
            if (ta == b"") != (tb == b""):
                fault(f"{path}:{lb}", f"empty in only one language (line {la})")
    for name, widths in WIDTHS.items():
        if name not in sections:
            continue
        for number, width in widths.items():
            if number - 1 < len(sections[name][0]):
                text, _, line = sections[name][0][number - 1]
                if len(text) > width:
                    fault(f"{path}:{line}", f"{name} {number} has {len(text)} characters, "
                                            f"its place holds {width}")
    check_hot_letters(path, sections)
    for name in ("ZK_UK", "ZK_NO"):
        if name in sections and len(sections[name][0]) >= 3:
            check_format_line(path, sections[name][0][2])
    return sections


def check_hot_letters(path, sections):
    for languages, groups in HOT_LETTERS:
        for common, program in languages:
            check_hot_groups(path, sections, common, program, groups)


def check_hot_groups(path, sections, common, program, groups):
    if common not in sections or program not in sections:
        return
    for group, numbers in groups.items():
        seen = {}
        for n in numbers:
            name, k = (common, int(n[1:])) if isinstance(n, str) else (program, n)
            messages = sections[name][0]
            if k > len(messages):
                continue
            text, hot, line = messages[k - 1]
            if hot == 0:
                fault(f"{path}:{line}", f"{group}: no hot letter")
                continue
            letter = bytes([text[hot - 1]]).decode("cp865").upper()
            if letter in seen:
                fault(f"{path}:{line}", f"{group}: hot letter {letter} also on line {seen[letter]}")
            seen[letter] = line


def check_format_line(path, message):
    text, _, line = message
    where = f"{path}:{line}"
    if len(text) != 19 or not text[10:19].isdigit():
        fault(where, "format line must be 10 letters and 9 digits")
        return
    if int(text[16:19]) not in (12, 210, 102):
        fault(where, "date order must be 012, 210 or 102")


def parse_help(path):
    """Topics of a help file as key -> (title, text lines)."""
    topics = {}
    lines = read_lines(path)
    key = None
    for n, line in enumerate(lines, 1):
        where = f"{path}:{n}"
        check_bytes(where, line)
        if line.startswith(b"*"):
            key = line.decode("cp865")
            if len(key) > 4:
                fault(where, f"topic key {key} longer than 4 characters")
            if key in topics:
                fault(where, f"topic {key} appears twice")
            topics[key] = [None, []]
            continue
        if key is None:
            continue
        if len(line) > HELP_WIDTH:
            fault(where, f"line of {len(line)} characters (at most {HELP_WIDTH})")
        if topics[key][0] is None:
            topics[key][0] = line
            if not line.strip():
                fault(where, f"topic {key} has no title")
        else:
            topics[key][1].append(line)
    return topics


def check_help(folder):
    parsed = {}
    for name in HELP_FILES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            fault(path, "missing")
            continue
        parsed[name] = parse_help(path)
    for name, (wanted, shared, common) in HELP_FILES.items():
        if name not in parsed:
            continue
        topics = parsed[name]
        path = os.path.join(folder, name)
        for key in wanted:
            if key not in topics:
                fault(path, f"topic {key} missing")
        for key in topics:
            if key not in wanted:
                fault(path, f"topic {key} is opened by nothing (a text line starting with '*'?)")
        for key, (_, text) in topics.items():
            forwards = [l for l in text if l == b"%"]
            if key in shared:
                if text != [b"%"]:
                    fault(path, f"topic {key} should hold only the '%' line")
                elif common in parsed and key not in parsed[common]:
                    fault(path, f"topic {key} is not in {common}")
            elif common is None and forwards:
                fault(path, f"topic {key}: '%' line in the common help file")
            elif not any(l.strip() for l in text):
                fault(path, f"topic {key} has no text")


def check_ids(folder):
    """Every named id must name a message its section holds, and a non-empty one."""
    ids = os.path.join(folder, "ids")
    if not os.path.isdir(ids):
        return
    sections = parse_source(os.path.join(folder, "ZK.TXT"))
    for name in sorted(os.listdir(ids)):
        stem, ext = os.path.splitext(name)
        if ext != ".ids":
            continue
        path = os.path.join(ids, name)
        section = ID_SECTIONS.get(stem)
        if section is None or section not in sections:
            fault(path, f"no message section for {stem}")
            continue
        messages = sections[section][0]
        for n, line in enumerate(open(path, encoding="utf-8"), 1):
            line = line.split("#")[0].split()
            if len(line) != 2:
                continue
            number = abs(int(line[1]))
            if not 1 <= number <= len(messages):
                fault(f"{path}:{n}", f"{line[0]}: {section} has no message {number}")
            elif messages[number - 1][0] == b"":
                fault(f"{path}:{n}", f"{line[0]}: message {number} of {section} is empty")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    check_source(folder)
    check_help(folder)
    check_ids(folder)
    for f in faults:
        print(f)
    if not faults:
        print("texts: all checks passed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
