#!/usr/bin/python3
"""Feeds mutated workbooks to hemlun-sheet for a bounded time and counts how it ended: read,
refused (exit 2), crashed (killed by a signal) or hung (over the time limit). Not run by CI.

    tests/fuzz/fuzz_sheet.py build/src/app/hemlun-sheet [seconds]

Crashing inputs are kept in /tmp/hemlun-fuzz/ for a look; the program itself never sees a crash,
as it reads every workbook through this process."""
import os
import random
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "data", "exchange")
SEEDS = [("buyers.xls", "Sheet1"), ("invoices.xls", "主信息"), ("buyers.xlsx", "Sheet1"),
         ("invoices.xlsx", "开出商品明细")]


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.choice([1, 2, 4, 8, 32])):
        kind = rng.randrange(4)
        pos = rng.randrange(len(data))
        if kind == 0:
            data[pos] = rng.randrange(256)
        elif kind == 1:
            data[pos:pos + 4] = rng.choice([b"\xff\xff\xff\xff", b"\x00\x00\x00\x00", b"\x7f\xff\xff\xff"])
        elif kind == 2:
            del data[pos:pos + rng.randrange(1, 64)]
        else:
            chunk = data[pos:pos + rng.randrange(1, 64)]
            data[pos:pos] = chunk * rng.randrange(1, 8)
    return bytes(data)


def main():
    reader = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    out = "/tmp/hemlun-fuzz"
    os.makedirs(out, exist_ok=True)
    rng = random.Random(int(time.time()))
    counts = {"read": 0, "refused": 0, "crashed": 0, "hung": 0}
    seeds = [(open(os.path.join(FIXTURES, f), "rb").read(), f, s) for f, s in SEEDS]
    end = time.time() + seconds
    n = 0
    while time.time() < end:
        data, name, sheet = rng.choice(seeds)
        path = os.path.join(out, "case" + os.path.splitext(name)[1])
        with open(path, "wb") as f:
            f.write(mutate(data, rng))
        try:
            r = subprocess.run([reader, path, sheet], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=10)
            if r.returncode == 0:
                counts["read"] += 1
            elif r.returncode < 0:
                counts["crashed"] += 1
                os.rename(path, os.path.join(out, "crash-%d%s" % (n, os.path.splitext(name)[1])))
            else:
                counts["refused"] += 1
        except subprocess.TimeoutExpired:
            counts["hung"] += 1
            os.rename(path, os.path.join(out, "hang-%d%s" % (n, os.path.splitext(name)[1])))
        n += 1
    print("%d cases in %.0f s: %s" % (n, seconds, ", ".join("%s %d" % kv for kv in counts.items())))


if __name__ == "__main__":
    main()
