#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns CC-CEDICT (cedict_ts.u8) into a Torvik word list.

Each English definition of an entry becomes one line "definition&&简体" in code
page 936 with CRLF line ends. Definitions that only point elsewhere carry no
meaning of their own in a lookup, so they are dropped; what each rule removed
is reported on standard error.

With READINGS, the Mandarin reading of every headword that has one syllable
per character is also written there, one "简体<TAB>syllables" line each in
UTF-8, tones dropped ("轴承\tzhou cheng"): the import reads homophones from it.

Usage: cedict_to_wordlist.py INPUT OUTPUT [READINGS]
Each output is written under a fresh name beside it (created exclusively, so a
planted link is never followed), synced, and renamed into place.
"""

import os
import re
import sys
import tempfile
from collections import Counter

ENTRY = re.compile(r"^(\S+) (\S+) \[([^\]]*)\] /(.*)/\s*$")

# A definition that is nothing but a pointer to another entry or a note on
# pronunciation or classifiers; checked in order, first match counts.
DROP_RULES = [
    ("see ...", re.compile(r"^see( also)?\b", re.I)),
    ("variant of ...", re.compile(r"^([\w-]+ )*variant of\b", re.I)),
    ("CL:...", re.compile(r"^CL:")),
    ("also pr. / Taiwan pr. ...", re.compile(r"^(also|Taiwan|old|Beijing) pr\.", re.I)),
    ("used in ...", re.compile(r"^used in\b", re.I)),
    ("abbr. for / same as ...", re.compile(r"^(abbr\. (for|of)|same as)\b", re.I)),
]

# 繁|简[pin1 yin1] or 字[zi4]: a cross-reference inside a kept definition reads
# better as the simplified form alone.
REFERENCE = re.compile(r"(?:[^\s\[\]|,;()/]+\|)?([^\s\[\]|,;()/]+)\[[^\]]*\]")


HAN = re.compile(r"^[\u3400-\u9fff]+$")
SYLLABLE = re.compile(r"^[a-z]+[1-5]?$")


def encode_cp936(text):
    # Python's gbk lacks the euro sign that Windows code page 936 has at 0x80.
    return b"\x80".join(part.encode("gbk") for part in text.split("\u20ac"))


def convert(lines, removed):
    """Yields the word-list lines (as bytes) for CC-CEDICT text lines."""
    seen = set()
    for raw in lines:
        line = raw.rstrip("\r\n")
        if not line or line.startswith("#"):
            continue
        match = ENTRY.match(line)
        if not match:
            removed["malformed entry line"] += 1
            continue
        simplified = match.group(2)
        for definition in match.group(4).split("/"):
            definition = definition.strip()
            if not definition:
                continue
            rule = next((name for name, rx in DROP_RULES if rx.search(definition)), None)
            if rule:
                removed[rule] += 1
                continue
            definition = REFERENCE.sub(r"\1", definition).strip()
            if "&&" in definition or "&&" in simplified:
                removed['contains "&&"'] += 1
                continue
            try:
                data = encode_cp936(definition + "&&" + simplified)
            except UnicodeEncodeError:
                removed["not in code page 936"] += 1
                continue
            if data in seen:
                removed["duplicate line"] += 1
                continue
            seen.add(data)
            yield data + b"\r\n"


def readings(lines):
    """Yields the readings lines (as bytes), one per headword and reading."""
    seen = set()
    for raw in lines:
        match = ENTRY.match(raw.rstrip("\r\n"))
        if not match:
            continue
        simplified = match.group(2)
        syllables = [s.lower().replace("u:", "v") for s in match.group(3).split()]
        if not HAN.match(simplified) or len(syllables) != len(simplified):
            continue
        if not all(SYLLABLE.match(s) for s in syllables):
            continue
        line = simplified + "\t" + " ".join(s.rstrip("12345") for s in syllables)
        try:
            encode_cp936(simplified)
        except UnicodeEncodeError:
            continue
        if line not in seen:
            seen.add(line)
            yield (line + "\n").encode("utf-8")


def write_whole(target, chunks):
    """Writes the chunks to target through a synced fresh file; returns their count."""
    folder, name = os.path.split(os.path.abspath(target))
    handle, temporary = tempfile.mkstemp(prefix=name + ".partial-", dir=folder)
    count = 0
    try:
        os.fchmod(handle, 0o644)
        with os.fdopen(handle, "wb") as out:
            for data in chunks:
                out.write(data)
                count += 1
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, target)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise
    return count


def main(argv):
    if len(argv) not in (3, 4):
        print("用法：cedict_to_wordlist.py INPUT OUTPUT [READINGS]", file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    removed = Counter()
    try:
        with open(source, encoding="utf-8") as inp:
            written = write_whole(target, convert(inp, removed))
        if len(argv) == 4:
            with open(source, encoding="utf-8") as inp:
                read = write_whole(argv[3], readings(inp))
            print(f"{argv[3]}: {read} readings written", file=sys.stderr)
    except (OSError, UnicodeDecodeError) as error:
        print(f"转换失败：{source} → {target}：{error}", file=sys.stderr)
        return 1
    print(f"{target}: {written} lines written", file=sys.stderr)
    for name, _ in DROP_RULES:
        print(f"  removed {removed[name]:7d}  {name}", file=sys.stderr)
    for name in ['contains "&&"', "not in code page 936", "duplicate line", "malformed entry line"]:
        print(f"  removed {removed[name]:7d}  {name}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
