#!/usr/bin/env python3
"""Draws the desktop icon (PNG, RGBA) in the hicolor sizes with the standard library only.

Run from this folder: python3 make_icon.py. A road at dusk runs to the horizon between the
race's cyan edge markers, the player's car seen from behind on it; drawn 4x4 supersampled.
Writes hicolor/<N>x<N>/apps/velocrun.png.
"""
import math
import os
import struct
import zlib

SS = 4  # samples per pixel along each axis
SIZES = [16, 24, 32, 48, 64, 128, 256]

NAVY = (0.09, 0.10, 0.24)
DUSK = (0.98, 0.52, 0.26)
GROUND = (0.07, 0.08, 0.16)
ROAD = (0.24, 0.26, 0.34)
CYAN = (0.33, 0.85, 1.0)
WHITE = (0.96, 0.96, 0.92)
BODY = (0.90, 0.18, 0.20)
GLASS = (0.12, 0.14, 0.24)
LAMP = (1.0, 0.86, 0.30)


def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixels[y * w + x])

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def rounded_rect_sdf(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


HORIZON = 0.46  # of the height
VANISH_HALF = 0.02  # the road's half width at the horizon
BOTTOM_HALF = 0.46  # and at the bottom edge


def road_half(v):
    """Half width of the road at height v (0 top .. 1 bottom), 0 above the horizon."""
    t = (v - HORIZON) / (1 - HORIZON)
    return VANISH_HALF + (BOTTOM_HALF - VANISH_HALF) * t


def shade(u, v, small):
    """Colour and coverage at (u, v) in 0..1 units of the icon."""
    if rounded_rect_sdf(u, v, 0.5, 0.5, 0.47, 0.47, 0.17) > 0:
        return (0, 0, 0), 0.0
    if v < HORIZON:
        t = v / HORIZON
        col = mix(NAVY, DUSK, t ** 2.2)
        # A low sun on the horizon behind the road's end.
        d = math.hypot(u - 0.5, (v - HORIZON) * 1.4)
        if d < 0.13:
            col = mix(col, (1.0, 0.85, 0.45), min(1.0, (0.13 - d) / 0.03))
        return col, 1.0
    col = GROUND
    half = road_half(v)
    x = abs(u - 0.5)
    t = (v - HORIZON) / (1 - HORIZON)  # 0 at the horizon, 1 at the bottom
    if x < half:
        col = ROAD
        marker = 0.035 + 0.06 * t if small else 0.02 + 0.05 * t
        if x > half * (1 - marker / max(half, 1e-6)) - 1e-6 and x > half - marker * half * 2:
            col = CYAN
        # Centre dashes, shorter towards the horizon (spaced evenly in depth).
        depth = 1.0 / max(t, 1e-3)
        if not small and x < 0.012 + 0.018 * t and (depth * 1.6) % 1.0 < 0.5:
            col = WHITE
    return col, 1.0


def car(u, v):
    """The player's car from behind, or None where it is not."""
    cx, cy = 0.5, 0.76
    # Shadow, body, roof with its rear window, tail lamps.
    if rounded_rect_sdf(u, v, cx, cy + 0.085, 0.20, 0.03, 0.03) < 0 and v > cy + 0.07:
        return (0.03, 0.03, 0.06)
    if rounded_rect_sdf(u, v, cx, cy - 0.075, 0.13, 0.07, 0.05) < 0:
        if rounded_rect_sdf(u, v, cx, cy - 0.07, 0.10, 0.045, 0.03) < 0:
            return GLASS
        return BODY
    if rounded_rect_sdf(u, v, cx, cy + 0.02, 0.20, 0.075, 0.045) < 0:
        for side in (-1, 1):
            if rounded_rect_sdf(u, v, cx + side * 0.135, cy, 0.045, 0.022, 0.015) < 0:
                return LAMP
        if abs(u - cx) < 0.06 and abs(v - (cy + 0.04)) < 0.018:
            return (0.95, 0.95, 0.95)  # the number plate
        return BODY
    return None


def render(size):
    small = size <= 32
    out = []
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    u = (px + (sx + 0.5) / SS) / size
                    v = (py + (sy + 0.5) / SS) / size
                    col, a = shade(u, v, small)
                    if a > 0:
                        c = car(u, v)
                        if c is not None:
                            col = c
                    for i in range(3):
                        acc[i] += col[i] * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            col = [acc[i] / acc[3] for i in range(3)] if acc[3] > 0 else [0, 0, 0]
            out.append(bytes(max(0, min(255, int(round(c * 255)))) for c in (col[0], col[1], col[2], a)))
    return out


def main():
    for size in SIZES:
        folder = os.path.join("hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "velocrun.png")
        write_png(path, size, size, render(size))
        print("wrote", path)


if __name__ == "__main__":
    main()
