#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How often a forgiving lookup finds what was meant.

For every probe of the lists in this folder, looks the typed form up with
`torvik-lookup --json` and counts it found when an accepted translation is
the other side of one of the first 3 hits, or one of the first 3 suggestions
is the intended term. Prints the share per list, and with --misses the probes
not found.

Usage: probe.py [--misses] [--lookup TORVIK_LOOKUP] [--app-dir DIR]
"""
import argparse
import json
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
LISTS = ("inflections", "variants", "typos_en", "homophones_zh")


def chinese(text):
    return any(ord(c) > 0x2E80 for c in text)


def found(answer, intended, accepted):
    if isinstance(answer, list):  # torvik-lookup before 1.1 printed the hits alone
        answer = {"hits": answer}
    for hit in answer["hits"][:3]:
        searched, _, other = hit["text"].partition(":") if chinese(hit["text"].split(":")[0]) \
            else hit["text"].rpartition(":")
        if other in accepted or other.lower() in accepted:
            return True
    return intended in answer.get("suggestions", [])[:3]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--misses", action="store_true")
    parser.add_argument("--lookup", default=str(HERE.parents[1] / "build" / "app" / "torvik-lookup"))
    parser.add_argument("--app-dir", default=None)
    args = parser.parse_args()
    for name in LISTS:
        rows = [line.split("\t") for line in (HERE / f"{name}.tsv").read_text(encoding="utf-8").splitlines()
                if line.strip()]
        hits, misses = 0, []
        for typed, intended, accepted, *_ in rows:
            command = [args.lookup, "--json"] + (["--app-dir", args.app_dir] if args.app_dir else [])
            run = subprocess.run(command + ["--", typed], capture_output=True, text=True, check=True)
            accepted_set = {a.strip() for a in accepted.split("|")}
            accepted_set |= {a.lower() for a in accepted_set}
            if found(json.loads(run.stdout), intended, accepted_set):
                hits += 1
            else:
                misses.append(f"{typed} → {intended}")
        print(f"{name:<14} {hits:4d} of {len(rows):4d} found within 3 ({100 * hits / len(rows):.0f} %)")
        if args.misses:
            for miss in misses:
                print(f"    {miss}")


if __name__ == "__main__":
    main()
