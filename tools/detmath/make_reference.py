#!/usr/bin/env python3
"""Writes tests/fixtures/detmath/reference.bin: correctly rounded values of the deterministic maths
module's functions, computed with mpmath at 1600 bits, for DetMathTest.

File layout (little-endian):
  header  8 bytes magic b"DMREF001", uint32 record count, uint32 record size (28)
  record  uint32 function id (1 Sin, 2 Cos, 3 Atan, 4 Atan2, 5 Log),
          uint64 bits of the first argument (y for Atan2),
          uint64 bits of the second argument (x for Atan2, 0 otherwise),
          uint64 bits of the correctly rounded result.

The inputs are drawn from a fixed seed, so running the script again writes the same bytes.
Usage: tools/detmath/make_reference.py [OUTPUT]   (needs python3-mpmath)
"""
import math
import os
import random
import struct
import sys

from mpmath import mp, mpf

mp.prec = 1600

SIN, COS, ATAN, ATAN2, LOG = 1, 2, 3, 4, 5
MAGIC = b"DMREF001"
RECORD = struct.Struct("<IQQQ")


def bits(d):
    return struct.unpack("<Q", struct.pack("<d", d))[0]


def from_bits(n):
    return struct.unpack("<d", struct.pack("<Q", n))[0]


def next_up(d, k=1):
    """The double k steps above d (k may be negative); d finite and nonzero."""
    n = bits(d)
    if d > 0:
        return from_bits(n + k)
    return from_bits(n - k)


def to_double(v):
    """v rounded to the nearest double (ties cannot occur for these functions except exact results)."""
    if v == 0:
        return 0.0
    negative = v < 0
    a = -v if negative else v
    _, e = mp.frexp(a)  # a = m * 2^e, 0.5 <= m < 1
    q = max(int(e) - 1 - 52, -1074)
    n = int(mp.nint(mp.ldexp(a, -q)))
    d = math.ldexp(n, q)
    return -d if negative else d


def reference(fid, a, b):
    x = mpf(a)
    if fid == SIN:
        return to_double(mp.sin(x))
    if fid == COS:
        return to_double(mp.cos(x))
    if fid == ATAN:
        return to_double(mp.atan(x))
    if fid == ATAN2:
        return to_double(mp.atan2(x, mpf(b)))
    return to_double(mp.log(x))


def trig_inputs(rng):
    xs = []
    xs += [rng.uniform(-4 * math.pi, 4 * math.pi) for _ in range(400)]
    xs += [rng.uniform(-1000.0, 1000.0) for _ in range(150)]
    # magnitudes from 2^-30 to the end of the three-part reduction (2^20 pi/2)
    xs += [rng.choice((-1, 1)) * 2.0 ** rng.uniform(-30, 20.6) for _ in range(300)]
    # beyond it, up to the largest doubles
    xs += [rng.choice((-1, 1)) * 2.0 ** rng.uniform(20.7, 1023.9) for _ in range(200)]
    # the whole-degree table's angles, as the base library forms them
    one_over_180 = struct.unpack("<f", struct.pack("<f", 0.0055555557))[0]
    xs += [i * 3.141592653589793 * one_over_180 for i in range(360)]
    # doubles nearest to multiples of pi/2, and their neighbours
    ks = list(range(1, 64)) + [rng.randrange(64, 1 << 20) for _ in range(60)] + [(1 << 20) - 1, 1 << 20]
    for k in ks:
        d = to_double(k * mp.pi / 2)
        for step in (-2, -1, 0, 1, 2):
            for sign in (1, -1):
                xs.append(sign * next_up(d, step))
    # famous hard case for argument reduction: very close to a multiple of pi/2
    xs += [float.fromhex("0x1.6ac5b262ca1ffp+849"), float.fromhex("0x1.8a2d0d8f3d4a8p+1019")]
    # the edges of the kernels' and the reductions' ranges
    for d in (math.pi / 4, 2.0 ** -27, 2.0 ** -26, 2.0 ** 20 * math.pi / 2, 2.0 ** 21, 2.0 ** 52, 2.0 ** 53):
        for step in (-1, 0, 1):
            xs.append(next_up(d, step))
            xs.append(-next_up(d, step))
    xs += [5e-324, -5e-324, 2.2250738585072014e-308, 1e-300, 1.7976931348623157e308, -1.7976931348623157e308]
    return xs


def atan_inputs(rng):
    xs = [rng.uniform(-10.0, 10.0) for _ in range(300)]
    xs += [rng.choice((-1, 1)) * 2.0 ** rng.uniform(-1070, 1023) for _ in range(150)]
    for d in (7 / 16, 11 / 16, 19 / 16, 39 / 16, 2.0 ** 66, 2.0 ** -27, 1.0):
        for step in (-1, 0, 1):
            xs.append(next_up(d, step))
            xs.append(-next_up(d, step))
    return xs


def atan2_inputs(rng):
    pairs = []
    for _ in range(400):
        pairs.append((rng.uniform(-1000.0, 1000.0), rng.uniform(-1000.0, 1000.0)))
    # integer vectors, as facings are taken from points of the map; the axes among them
    for _ in range(400):
        pairs.append((float(rng.randint(-5000, 5000)), float(rng.randint(-5000, 5000))))
    for k in (1, 2, 3, 7, 100, 4096):
        pairs += [(float(k), 0.0), (-float(k), 0.0), (0.0, float(k)), (0.0, -float(k)), (float(k), float(k)),
                  (float(k), -float(k)), (-float(k), float(k)), (-float(k), -float(k))]
    # all magnitudes, the ratio overflowing or underflowing, x = 1
    for _ in range(200):
        y = rng.choice((-1, 1)) * 2.0 ** rng.uniform(-1070, 1023)
        x = rng.choice((-1, 1)) * 2.0 ** rng.uniform(-1070, 1023)
        pairs.append((y, x))
    for _ in range(50):
        pairs.append((rng.uniform(-3.0, 3.0), 1.0))
    pairs += [(1e300, 1e-300), (-1e300, 1e-300), (1e300, -1e-300), (1e-300, -1e300), (-1e-300, -1e300),
              (1e-300, 1e300), (5e-324, -1.0), (-5e-324, -1.0), (1.0, -5e-324)]
    return pairs


def log_inputs(rng):
    xs = [2.0 ** rng.uniform(-1074, 1024) for _ in range(400)]
    xs = [x for x in xs if 0.0 < x < math.inf]
    xs += [rng.uniform(0.5, 2.0) for _ in range(300)]
    xs += [rng.uniform(1e-6, 1.0) for _ in range(200)]  # the Gaussian's s
    xs += [(n + 1) * 0.15 for n in range(0, 200)] + [(n + 1) * 0.1 for n in range(0, 200)]
    eps = 2.0 ** -52
    xs += [1.0 + k * eps for k in range(1, 40)] + [1.0 - k * eps / 2 for k in range(1, 40)]
    xs += [1.0 + 2.0 ** -k for k in range(1, 52, 3)] + [1.0 - 2.0 ** -k for k in range(1, 52, 3)]
    xs += [5e-324, 1e-320, 2.2250738585072014e-308, 2.225073858507201e-308, 1.7976931348623157e308,
           math.sqrt(2.0), math.sqrt(0.5), 2.0, 0.5, 10.0, math.e]
    return xs


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "fixtures", "detmath", "reference.bin")
    rng = random.Random(20261214)
    records = []
    for x in trig_inputs(rng):
        records.append((SIN, x, 0.0))
        records.append((COS, x, 0.0))
    records += [(ATAN, x, 0.0) for x in atan_inputs(rng)]
    records += [(ATAN2, y, x) for y, x in atan2_inputs(rng)]
    records += [(LOG, x, 0.0) for x in log_inputs(rng)]
    data = bytearray(MAGIC + struct.pack("<II", len(records), RECORD.size))
    for fid, a, b in records:
        data += RECORD.pack(fid, bits(a), bits(b), bits(reference(fid, a, b)))
    with open(out, "wb") as f:
        f.write(data)
    print(f"{out}: {len(records)} records")


if __name__ == "__main__":
    main()
