#!/usr/bin/python3
"""Walks the .NDX files of the fixture's report set page by page, without
our table layer, and compares the (key, record) sequence of three of them
with one computed from the table rows as dbfread reads them."""
import decimal
import os
import struct
import subprocess
import sys
import tempfile

from dbfread import DBF

BLOCK = 512


def walk(path, record_count):
    """The index's header fields and its (key, record) entries in tree order."""
    data = open(path, "rb").read()
    if len(data) % BLOCK:
        raise ValueError("size is not whole blocks")
    root, blocks = struct.unpack_from("<II", data, 0)
    key_length, per_block, key_type, group = struct.unpack_from("<HHHH", data, 12)
    unique = struct.unpack_from("<H", data, 22)[0]
    expression = data[24:data.index(b"\0", 24)].decode("ascii")
    if blocks != len(data) // BLOCK:
        raise ValueError(f"block count {blocks}, file holds {len(data) // BLOCK}")
    if group != (key_length + 8 + 3) // 4 * 4:
        raise ValueError("group length")
    if not 0 < root < blocks:
        raise ValueError("root")
    seen = set()
    entries = []
    depth_of_leaves = set()

    def visit(block, depth):
        if block in seen or not 0 < block < blocks:
            raise ValueError(f"block {block} reached twice or outside the file")
        seen.add(block)
        base = block * BLOCK
        count = struct.unpack_from("<H", data, base)[0]
        if count > per_block:
            raise ValueError(f"block {block}: {count} keys")
        first_child = struct.unpack_from("<I", data, base + 4)[0]
        if first_child == 0:
            depth_of_leaves.add(depth)
            for i in range(count):
                at = base + 4 + i * group
                record = struct.unpack_from("<I", data, at + 4)[0]
                raw = data[at + 8:at + 8 + key_length]
                key = struct.unpack("<d", raw)[0] if key_type == 1 else raw.decode("cp437")
                if not 1 <= record <= record_count:
                    raise ValueError(f"record {record} out of range")
                entries.append((key, record))
        else:
            for i in range(count + 1):
                visit(struct.unpack_from("<I", data, base + 4 + i * group)[0], depth + 1)

    visit(root, 0)
    if len(seen) != blocks - 1:
        raise ValueError(f"{blocks - 1 - len(seen)} blocks never reached")
    if len(depth_of_leaves) != 1:
        raise ValueError("leaves at different depths")
    keys = [k for k, _ in entries]
    if keys != sorted(keys):
        raise ValueError("keys out of order")
    return {"expression": expression, "unique": unique, "levels": depth_of_leaves.pop() + 1,
            "entries": entries}


def val(text):
    text = text.lstrip(" ")
    out, digit, point = "", False, False
    for i, c in enumerate(text):
        if c in "+-" and i == 0:
            out += c
        elif c.isdigit():
            out, digit = out + c, True
        elif c == "." and not point:
            out, point = out + c, True
        else:
            break
    return float(out) if digit else 0.0


def str_(value, width, decimals):
    d = decimal.Decimal(repr(value)).quantize(decimal.Decimal(1).scaleb(-decimals),
                                              rounding=decimal.ROUND_HALF_UP)
    if d == 0:
        d = abs(d)
    text = f"{d:.{decimals}f}"
    return "*" * width if len(text) > width else text.rjust(width)


def expected(rows, key, unique):
    entries = sorted(((key(r), n) for n, r in enumerate(rows, 1)), key=lambda e: (e[0], e[1]))
    out = []
    for entry in entries:
        if unique and out and out[-1][0] == entry[0]:
            continue
        out.append(entry)
    return out


def main():
    fixture = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([fixture, work, "10000"], check=True)
        stock = list(DBF(f"{work}/DQRMRPT.DBF", raw=True))
        funds = list(DBF(f"{work}/QRMMRPT.DBF"))

        def text(row, field):
            return row[field].decode("cp437")

        checks = {
            "DQRMRPT2.NDX": (len(stock), lambda: expected(
                stock, lambda r: str_(100 - val(text(r, "VT_UP")), 6, 2) + text(r, "TICKER"), 1)),
            "DQRMRPTF.NDX": (len(stock), lambda: expected(
                stock, lambda r: text(r, "BKOUT") + text(r, "TICKER"), 1)),
            "QRMMRPT.NDX": (len(funds), lambda: expected(
                funds, lambda r: (r["RISK"] or 0.0) * -1, 0)),
        }
        names = sorted(n for n in os.listdir(work) if n.upper().endswith(".NDX"))
        if len(names) != 18:
            failures.append(f"{len(names)} index files")
        for name in names:
            count = len(funds) if name == "QRMMRPT.NDX" else len(stock)
            try:
                index = walk(f"{work}/{name}", count)
            except ValueError as e:
                failures.append(f"{name}: {e}")
                continue
            if name != "QRMMRPT.NDX" and index["levels"] < 2:
                failures.append(f"{name}: a single level")
            if name in checks:
                want = checks[name][1]()
                if index["entries"] != want:
                    diff = next(i for i, (a, b) in enumerate(zip(index["entries"] + [None] * len(
                        want), want)) if a != b)
                    failures.append(f"{name}: entry {diff}: {index['entries'][diff:diff + 2]} "
                                    f"!= {want[diff:diff + 2]}")
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
