#!/usr/bin/env python3
"""Helps keep res/texts.tsv complete.

  collect_texts.py candidates DOC...   every mention of a string number in the
                                       given documents, with the quoted texts
                                       around it, grouped by number
  collect_texts.py draft DOC...        one line per number with the quoted
                                       texts found after it, sorted by the
                                       language they seem to be in
  collect_texts.py check res/texts.tsv the numbers of the program's text set
                                       that the table lacks or has too many

Only a helper for the person who edits the table: the table itself is
reviewed data, never rewritten by this script.
"""
import re
import sys

# Numbers with an English text (ranges inclusive).
ENGLISH = """1490, 1492, 1599, 1601, 1612-1613, 1988-1993, 4464-4473, 4480-4482,
4484-4486, 4488, 4491-4492, 4495-4498, 4501-4505, 4508-4529, 4968, 4971-4976, 4988,
4993-5003, 5006-5009, 5012-5013, 5020, 5023, 5025-5026, 5029-5030, 5032-5065,
5071-5092, 5095-5100, 5102-5110, 5118-5137, 5141, 5149-5150, 5152, 5155, 5158-5175,
5177, 5179, 5181-5186, 5188-5200, 5202-5213, 5502, 5504-5507, 5546-5551, 5553-5581,
5583-5585, 5589-5613, 5615-5637, 5640-5652, 5654, 5656-5663, 5666-5667, 6000-6003,
6014, 6016-6020, 6024-6025, 6027-6037, 6040-6045, 6047, 6069-6107, 6109-6241,
6243-6250, 6252-6301, 6305-6333, 6338-6369, 32797-32798, 32800-32803, 32814,
32826-32827, 32829, 32833-32835, 32844-32845, 32847-32848, 32861, 32869, 32871,
32874, 32877-32887, 32891, 32893-32898, 57345, 57600-57601, 57606, 57609,
57616-57631, 57664-57665, 59392-59393"""

# Numbers with a German text only.
GERMAN_ONLY = """128, 4474-4479, 4489-4490, 5010-5011, 5066, 5093, 5101, 5503, 5545,
5638, 5655, 5668, 6015, 6026, 6038-6039, 6046, 6048, 6068, 32828, 32836-32840,
32842, 32860, 57344, 57602-57605, 57607, 57632-57637, 57640-57644, 57653,
57680-57681, 59136-59141"""

ENGLISH_ONLY = {5103, 32887}


def expand(text):
    out = set()
    for part in text.replace("\n", " ").split(","):
        part = part.strip()
        if not part:
            continue
        if "-" in part:
            a, b = part.split("-")
            out.update(range(int(a), int(b) + 1))
        else:
            out.add(int(part))
    return out


def program_numbers():
    return expand(ENGLISH) | expand(GERMAN_ONLY)


NUM = re.compile(r"(?<![\w.,/:#-])(\d{3,5})(?![\w.,]\d)")
QUOTE = re.compile(r'"([^"\n]*)"')
# The lines that only list the numbers of the set.
LIST_LINE = re.compile(r"^(Numbers of the English table|Numbers with a German resource string)")


def candidates(paths):
    known = program_numbers()
    hits = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for ln, line in enumerate(lines, 1):
            if LIST_LINE.search(line):
                continue
            for m in NUM.finditer(line):
                n = int(m.group(1))
                before = line[max(0, m.start() - 30):m.start()].lower()
                worded = re.search(r"(text|string|message|prompt|caption|title|id)s?\W*$", before)
                if n in known or n >= 61184 and n <= 65535 or (worded and n >= 100):
                    lo = max(0, m.start() - 60)
                    hi = min(len(line), m.end() + 260)
                    snippet = line[lo:hi]
                    hits.setdefault(n, []).append((path.split("/")[-1], ln, snippet))
    for n in sorted(hits):
        flag = "" if n in known else "  [not in the program's set]"
        print(f"=== {n}{flag}")
        seen = set()
        for path, ln, snippet in hits[n]:
            key = (path, ln)
            if key in seen:
                continue
            seen.add(key)
            print(f"  {path}:{ln}: {snippet}")
    missing = sorted(known - set(hits))
    print(f"\n# {len(known)} numbers in the set, {len(missing)} never mentioned:")
    print(" ".join(str(n) for n in missing))


QSTR = r'"((?:[^"\\\n]|\\.)*)"'
GERMAN_HINT = re.compile(r"[äöüÄÖÜß]|\b(der|die|das|Sie|und|nicht|bitte|Bitte|ein|eine|ist|wurde|werden|mit|für|den|zu|von|aus|Geben|Wählen|Keine|Alle|auf|wird|kann|Datei|Datenbank|Flug\w*|Eintrag|Neue\w*|Muster|Sonstiges)\b")
ENGLISH_HINT = re.compile(r"\b(the|please|Please|you|You|is|was|not|and|of|to|a|an|could|with|for|Select|Enter|New|No|All|File|Flight|Entry|database|Database|Types?|Airfields?|Persons?|Settings|None)\b")


def language_of(text):
    g = len(GERMAN_HINT.findall(text))
    e = len(ENGLISH_HINT.findall(text))
    if g > e:
        return "G"
    if e > g:
        return "E"
    return "?"


def guesses_after(n, rest):
    """Language-tagged quotes that follow a number in a sentence."""
    table = re.match(r"\s*\|\s*" + QSTR + r"\s*\|\s*" + QSTR + r"\s*\|", rest)
    if table:
        return [("G", table.group(1)), ("E", table.group(2))]
    # Stop at the next string number, so quotes of a neighbour stay its own.
    stop = re.search(r"(?<![\w.,#-])\d{3,5}(?![\w.,]\d)", rest)
    part = rest[: stop.start()] if stop else rest
    part = part[:400]
    out = []
    for m in re.finditer(r"(\b(German|English)\s*(?:text\s*)?)?" + QSTR, part):
        before = part[max(0, m.start() - 12):m.start()]
        text = m.group(3)
        if m.group(2) == "German" or "German" in before:
            out.append(("G", text))
        elif m.group(2) == "English" or "English" in before:
            out.append(("E", text))
        else:
            out.append((language_of(text), text))
    # Two untagged quotes in a row: German first, English second, as the
    # documents write them, unless the words say otherwise.
    if len(out) >= 2 and out[0][0] == "?" and out[1][0] in "?E":
        out[0] = ("G", out[0][1])
    return out[:2]


def draft(paths):
    known = program_numbers()
    found = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for line in lines:
            if LIST_LINE.search(line):
                continue
            for m in NUM.finditer(line):
                n = int(m.group(1))
                if n not in known:
                    continue
                for lang, text in guesses_after(n, line[m.end():]):
                    d = found.setdefault(n, {"G": {}, "E": {}, "?": {}})
                    d[lang][text] = d[lang].get(text, 0) + 1
    for n in sorted(known):
        d = found.get(n)
        if not d:
            print(f"{n}\t-")
            continue
        cell = []
        for lang in "GE?":
            if d[lang]:
                cell.append(lang + ": " + " | ".join(f"{t}" + (f" (x{c})" if c > 1 else "") for t, c in sorted(d[lang].items(), key=lambda kv: -kv[1])))
        print(f"{n}\t" + "\t".join(cell))


def check(path):
    known = program_numbers()
    have = {}
    with open(path, encoding="utf-8") as f:
        for ln, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 3:
                print(f"line {ln}: {len(cols)} columns")
                continue
            have[int(cols[0])] = cols
    print("missing:", " ".join(str(n) for n in sorted(known - set(have))))
    print("extra:", " ".join(str(n) for n in sorted(set(have) - known)))


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "candidates":
        candidates(sys.argv[2:])
    elif len(sys.argv) >= 3 and sys.argv[1] == "draft":
        draft(sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        print(__doc__)
        sys.exit(2)
