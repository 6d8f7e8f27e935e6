#!/usr/bin/python3
"""Checks the 17 daily stock indexes of a working directory's report set,
page by page and without our table layer, against orders computed here from
the table rows as dbfread reads them and from the criteria file's codes."""
import importlib.util
import os
import sys

from dbfread import DBF

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "pages", os.path.join(here, "..", "..", "market", "tests", "check_ndx_pages.py"))
pages = importlib.util.module_from_spec(spec)
spec.loader.exec_module(pages)
val, str_, walk = pages.val, pages.str_, pages.walk

BASES = ["QRMRPT0", "QRMRPT1", "QRMRPTH", "QRMRPTI", "QRMRPT2", "QRMRPT3", "QRMRPT4",
         "QRMRPT5", "QRMRPT6", "QRMRPT7", "QRMRPTA", "QRMRPTB", "QRMRPTC", "QRMRPTD",
         "QRMRPTE", "QRMRPTF", "QRMRPTG"]


def find(directory, name):
    for n in os.listdir(directory):
        if n.upper() == name.upper():
            return os.path.join(directory, n)
    return None


def criteria(reports):
    """Positions 10, 16 and 49 of the daily criteria file (defaults when absent)."""
    codes = {10: "SP", 16: "DJ", 49: ""}
    path = find(reports, "DQRMRC.IDX")
    if path:
        lines = open(path, "rb").read().decode("cp437").replace("\r\n", "\n").split("\n")
        if lines and lines[0] == "DRC":
            for pos in codes:
                if pos + 1 < len(lines):
                    codes[pos] = lines[pos + 1][:14]
    return codes


def takes(code, urc, fundamental):
    squeezed = urc.replace(" ", "")
    if fundamental:
        if len(squeezed) < 3 or not squeezed[-3:].isdigit():
            return False
        return code == "" or squeezed.startswith(code.split("*")[0])
    if code == "":
        return False
    if "*" in code:
        return squeezed != "" and urc.startswith(code.split("*")[0])
    return urc.rstrip(" ") == code


def main():
    reports = sys.argv[1]
    table = DBF(find(reports, "DQRMRPT.DBF"), raw=True)
    widths = {f.name: f.length for f in table.fields}
    rows = list(table)
    codes = criteria(reports)

    def c(row, name):
        return row[name].decode("cp437").ljust(widths[name])

    def n(row, name):
        return val(row[name].decode("cp437"))

    def key(t, r):
        ticker, furc = c(r, "TICKER"), c(r, "FURC")
        if t in (0, 2):
            return (str_(100 - val(c(r, "VT_UP")), 3, 0) + str_(999 - val(furc[0:3]), 3, 0) +
                    furc[3:6] + ticker)
        if t in (1, 3):
            return str_(100 - val(c(r, "VT_DN")), 3, 0) + furc[0:3] + furc[3:6] + ticker
        simple = {4: lambda: str_(100 - val(c(r, "VT_UP")), 6, 2),
                  5: lambda: str_(100 - val(c(r, "VT_DN")), 6, 2),
                  6: lambda: str_(100 - val(c(r, "VT_STWT")), 6, 2),
                  7: lambda: c(r, "VT_VAWT"),
                  8: lambda: str_(200 - val(c(r, "WAL_PWT")), 6, 2),
                  9: lambda: c(r, "S_DATE") + str_(val(c(r, "S_VR")), 6, 2),
                  10: lambda: c(r, "MV_ST") + str_(200 - n(r, "TS"), 10, 5),
                  11: lambda: c(r, "MV_IT") + str_(200 - n(r, "TS"), 10, 5),
                  12: lambda: c(r, "MV_LT") + str_(200 - n(r, "TS"), 10, 5),
                  13: lambda: c(r, "MV_STAT") + str_(200 - n(r, "TS"), 10, 5),
                  14: lambda: str_(99 - val(c(r, "WT_VOL")), 6, 2),
                  15: lambda: c(r, "BKOUT"),
                  16: lambda: str_(999 - val(furc[0:3]), 3, 0) + furc[3:6]}
        return simple[t]() + ticker

    def filtered(t, r):
        urc = c(r, "URC")
        if t in (0, 1):
            return takes(codes[10], urc, False)
        if t in (2, 3):
            return takes(codes[16], urc, False)
        if t == 16:
            return takes(codes[49], urc, True)
        return True

    failures = []
    for t, base in enumerate(BASES):
        path = find(reports, "D" + base + ".NDX")
        if not path:
            failures.append(f"D{base}.NDX missing")
            continue
        try:
            got = walk(path, len(rows))["entries"]
        except ValueError as e:
            failures.append(f"D{base}.NDX: {e}")
            continue
        want = sorted((key(t, r), i) for i, r in enumerate(rows, 1) if filtered(t, r))
        if got != want:
            failures.append(f"D{base}.NDX: {len(got)} entries, {len(want)} expected; "
                            f"first difference {next((a, b) for a, b in zip(got + [None] * len(want), want) if a != b)}")
    if not rows:
        failures.append("no records")
    for f in failures:
        print(f)
    print(f"{len(rows)} records, 17 indexes checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
