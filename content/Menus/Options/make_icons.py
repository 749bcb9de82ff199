#!/usr/bin/env python3
"""Draws the options page's icons (white on transparent, 128 x 128 PNG) with the standard
library only; the page tints them. Run from this folder: python3 make_icons.py.

SoundOn / SoundOff: a speaker with sound waves, or crossed out.
HapticOn / HapticOff: a phone with vibration marks, or crossed out.
GhostOn / GhostOff: a ghost with a wavy hem, or crossed out.
"""
import math
import struct
import zlib

SIZE = 128
SS = 4  # samples per pixel along each axis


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


def render(inside):
    """inside(x, y) -> bool in pixel units (y down); white where true, averaged per pixel."""
    out = []
    for py in range(SIZE):
        for px in range(SIZE):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                        hits += 1
            a = hits / (SS * SS)
            out.append(bytes((255, 255, 255, int(round(a * 255)))))
    return out


def seg_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def in_poly(x, y, pts):
    inside = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


SPEAKER = [(18, 48), (40, 48), (66, 24), (66, 104), (40, 80), (18, 80)]


def speaker(x, y):
    return in_poly(x, y, SPEAKER)


def waves(x, y):
    d = math.hypot(x - 62, y - 64)
    ang = abs(math.atan2(y - 64, x - 62))
    if ang > math.radians(48):
        return False
    return abs(d - 30) < 5 or abs(d - 48) < 5


def cross(x, y):
    return seg_dist(x, y, 16, 16, 112, 112) < 7


def rrect(x, y, x0, y0, x1, y1, r):
    qx = max(x0 + r - x, 0, x - (x1 - r))
    qy = max(y0 + r - y, 0, y - (y1 - r))
    return math.hypot(qx, qy) <= r


def phone(x, y):
    outer = rrect(x, y, 44, 16, 84, 112, 9)
    screen = rrect(x, y, 51, 26, 77, 98, 3)
    return outer and not screen


def buzz(x, y):
    marks = [(28, 40, 34, 52), (34, 52, 28, 64), (28, 64, 34, 76), (34, 76, 28, 88),
             (100, 40, 94, 52), (94, 52, 100, 64), (100, 64, 94, 76), (94, 76, 100, 88)]
    return any(seg_dist(x, y, *m) < 3.5 for m in marks)


def ghost(x, y):
    # A dome over a body whose hem waves in three scallops; two eyes cut out.
    head = math.hypot(x - 64, y - 52) <= 34 and y <= 52
    hem = 96 + 8 * math.cos((x - 30) / 68 * 3 * 2 * math.pi)
    body = 30 <= x <= 98 and 52 <= y <= hem
    eyes = math.hypot(x - 52, y - 52) < 7 or math.hypot(x - 76, y - 52) < 7
    return (head or body) and not eyes


def main():
    write_png("SoundOn.png", SIZE, SIZE, render(lambda x, y: speaker(x, y) or waves(x, y)))
    write_png("SoundOff.png", SIZE, SIZE, render(lambda x, y: speaker(x, y) or cross(x, y)))
    write_png("HapticOn.png", SIZE, SIZE, render(lambda x, y: phone(x, y) or buzz(x, y)))
    write_png("HapticOff.png", SIZE, SIZE, render(lambda x, y: phone(x, y) or cross(x, y)))
    write_png("GhostOn.png", SIZE, SIZE, render(ghost))
    write_png("GhostOff.png", SIZE, SIZE, render(lambda x, y: ghost(x, y) or cross(x, y)))


if __name__ == "__main__":
    main()
