#!/usr/bin/env python3
"""Seeds of the logbook fuzz target: small real logbooks made by the program.

    python3 fuzz/logbook_seeds.py build/bin/quillaven_create_logbook fuzz/corpus/logbook

small: a few ordinary rows in every table; limits: values at the limits of
every column's kind; kinds: every kind of value in every column (the schema's
checks switched off, as a damaged or hostile file may hold); plus a Jet
header, junk and an empty file. Pages of 512 bytes keep the seeds small.
"""
import os
import sqlite3
import subprocess
import sys
import tempfile


def nocase(a, b):
    a, b = a.casefold(), b.casefold()
    return (a > b) - (a < b)


def columns(con, table):
    return [(r[1], (r[2] or "").upper(), r[3], r[5]) for r in con.execute(f'PRAGMA table_info("{table}")')]


def text_limit(kind):
    if kind.startswith("TEXT(") and kind.endswith(")"):
        return int(kind[5:-1])
    return 1000


def ordinary(kind, row, name):
    if kind == "DATETIME":
        return f"2024-0{row + 1}-1{row} 1{row}:30:00"
    if kind == "DOUBLE":
        return 47.25 + row
    if kind.startswith("TEXT") or kind == "":
        return f"{row}{name[:3]}"[: text_limit(kind)]
    if kind == "BYTE":
        return row
    return row + 1


def at_limit(kind, row, name):
    if kind == "DATETIME":
        return ["0100-01-01 00:00:00", "9999-12-31 23:59:59", "1899-12-30 00:00:00"][row]
    if kind == "DOUBLE":
        return [1.7976931348623157e308, -5e-324, -0.0][row]
    if kind.startswith("TEXT") or kind == "":
        n = text_limit(kind)
        return [("\u00fc" * n), ("\U0001F600" * n), (chr(65 + row) + "'\"&<%_" * n)[:n]][row]
    if kind == "BYTE":
        return [0, 255, 128][row]
    if kind == "SMALLINT":
        return [32767, -32768, -1][row]
    return [2147483647, -2147483648, 9223372036854775807][row] if row < 2 or name != "Id" else 3


def every_kind(kind, row, name):
    return [None, 9223372036854775807, -9223372036854775808, 2.9999996, 1e300, "x" * 60, b"\x00\xff",
            "2024-02-30 25:61:61", "", -1][row]


def fill(path, value_of, rows, checks=True):
    con = sqlite3.connect(path)
    con.create_collation("NOCASEU", nocase)
    con.execute("PRAGMA foreign_keys=OFF")
    if not checks:
        con.execute("PRAGMA ignore_check_constraints=ON")
    tables = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")]
    for table in tables:
        if table in ("Versions", "Settings"):
            continue
        cols = columns(con, table)
        for row in range(rows):
            values = []
            for name, kind, notnull, pk in cols:
                v = row + 1 if pk else value_of(kind, row, name)
                if v is None and notnull:
                    v = 0
                values.append(v)
            names = ",".join(f'"{c[0]}"' for c in cols)
            marks = ",".join("?" * len(cols))
            try:
                con.execute(f'INSERT INTO "{table}"({names}) VALUES({marks})', values)
            except sqlite3.Error as e:
                print(f"{table} row {row}: {e}", file=sys.stderr)
    con.commit()
    con.execute("PRAGMA journal_mode=DELETE")
    con.execute("PRAGMA page_size=512")
    con.execute("VACUUM")
    con.close()


def main():
    program, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, value_of, rows, checks in (("small", ordinary, 2, True), ("limits", at_limit, 3, True),
                                            ("kinds", every_kind, 10, False)):
            path = os.path.join(tmp, name + ".mdb")
            subprocess.run([program, path], check=True, stdout=subprocess.DEVNULL)
            fill(path, value_of, rows, checks)
            with open(path, "rb") as f, open(os.path.join(out, name), "wb") as g:
                g.write(f.read())
    with open(os.path.join(out, "jet"), "wb") as f:
        f.write(b"\x00\x01\x00\x00Standard Jet DB\x00" + b"\x01\x00\x00\x00" + bytes(236))
    with open(os.path.join(out, "junk"), "wb") as f:
        f.write(bytes((i * 37 + 11) % 256 for i in range(700)))
    with open(os.path.join(out, "empty"), "wb") as f:
        pass


if __name__ == "__main__":
    main()
