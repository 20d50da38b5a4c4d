#!/usr/bin/env python3
"""Writes a mutated copy of a file: byte flips, insertions, deletions,
duplicated ranges and truncation, all drawn from the given seed.
Usage: mutate_pdf.py SEED SOURCE TARGET"""
import random
import sys


def Mutate(data: bytearray, rng: random.Random) -> bytearray:
    for _ in range(rng.randint(1, 8)):
        if not data:
            break
        at = rng.randrange(len(data))
        kind = rng.randrange(6)
        if kind == 0:  # flip bits of a few bytes
            for i in range(at, min(len(data), at + rng.randint(1, 4))):
                data[i] ^= 1 << rng.randrange(8)
        elif kind == 1:  # random bytes, sometimes PDF syntax that matters
            token = rng.choice([b"obj", b"endobj", b"stream", b"<<", b">>", b"R", b"-1",
                                b"99999999", b"/Length", b"/Kids", b"xref", b"trailer"])
            data[at:at] = token if rng.random() < 0.5 else rng.randbytes(rng.randint(1, 16))
        elif kind == 2:  # delete a range
            del data[at:at + rng.randint(1, 64)]
        elif kind == 3:  # duplicate a range somewhere else
            chunk = data[at:at + rng.randint(1, 4096)]
            where = rng.randrange(len(data))
            data[where:where] = chunk
        elif kind == 4:  # overwrite digits, which are lengths, offsets and counts
            digits = [i for i in range(at, min(len(data), at + 256)) if 48 <= data[i] <= 57]
            for i in digits[:rng.randint(1, 4)]:
                data[i] = rng.randint(48, 57)
        elif rng.random() < 0.3:  # truncate, rarely
            del data[at:]
    return data


def main() -> None:
    seed, source, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(source, "rb") as f:
        data = bytearray(f.read())
    with open(target, "wb") as f:
        f.write(Mutate(data, random.Random(seed)))


if __name__ == "__main__":
    main()
