#!/usr/bin/python3
"""Reads the report set that report_table_fixture writes with dbfread and
compares every field with the values our table layer read back."""
import json
import subprocess
import sys
import tempfile

from dbfread import DBF

LENGTHS = {  # header length, record length
    "DQRMRPT.DBF": (1825, 368), "DCQRMRPT.DBF": (641, 95), "DQRMGRPT.DBF": (833, 173),
    "DCGRPT.DBF": (321, 45), "QRMMRPT.DBF": (609, 135), "CMRPT.DBF": (97, 10),
}


def main():
    fixture = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([fixture, work, "200"], check=True)
        with open(f"{work}/expected.json") as f:
            expected = json.load(f)
        probes = {"overflow": 0, "negative": 0, "half": 0, "long text": 0, "T": 0, "F": 0,
                  "date": 0}
        for name, (header_length, record_length) in LENGTHS.items():
            table = DBF(f"{work}/{name}", char_decode_errors="strict")
            if (table.header.headerlen, table.header.recordlen) != (header_length, record_length):
                failures.append(f"{name}: lengths {table.header.headerlen}/"
                                f"{table.header.recordlen}")
            types = {f.name: f.type for f in table.fields}
            rows = list(table)
            if len(rows) != len(expected[name]):
                failures.append(f"{name}: {len(rows)} records, expected {len(expected[name])}")
            for number, (row, ours) in enumerate(zip(rows, expected[name]), 1):
                for field, (text, value, overflowed) in ours.items():
                    got = row[field]
                    kind = types[field]
                    if kind == "C":
                        ok = got == text.rstrip(" ")
                        if len(text.rstrip()) == len(text) and number == 1 and "NAME" in field:
                            probes["long text"] += 1
                    elif kind == "N":
                        if overflowed:
                            ok = got is None and value == 0
                            probes["overflow"] += 1
                        else:
                            ok = got is not None and abs(got - value) < 1e-9
                            probes["negative"] += value < 0
                            probes["half"] += text.strip() in ("2.13", "-2.13", "3")
                    elif kind == "D":
                        ok = got is not None and got.strftime("%Y%m%d") == text
                        probes["date"] += 1
                    else:
                        ok = got is (text in ("T", "t", "Y", "y"))
                        probes[text] = probes.get(text, 0) + 1
                    if not ok:
                        failures.append(f"{name} record {number} {field}: dbfread {got!r}, "
                                        f"ours {text!r}/{value}")
        missing = [k for k, v in probes.items() if v == 0]
        if missing:
            failures.append(f"no probe of: {missing}")
    for line in failures[:40]:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
