#!/usr/bin/env python3
"""Draws the in-race overlay's sprites (PNG, RGBA) with the standard library only.

Run from this folder: python3 make_sprites.py [NAME.png ...]. Shapes are drawn 4x4 supersampled so their
edges are smooth; white shapes are tinted by the sprites that use them.
"""
import math
import struct
import sys
import zlib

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


def render(w, h, shade):
    """shade(x, y) -> (r, g, b, a) floats 0..1 at a point in pixel units; averaged per pixel."""
    out = []
    for py in range(h):
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                col = [acc[i] / acc[3] for i in range(3)]
            else:
                col = [1.0, 1.0, 1.0]
            out.append(bytes(max(0, min(255, int(round(c * 255)))) for c in (col[0], col[1], col[2], a)))
    return out


def rounded_rect_sdf(x, y, w, h, r):
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    ox, oy = max(qx, 0), max(qy, 0)
    return math.hypot(ox, oy) + min(max(qx, qy), 0) - r


def rounded(w, h, r):
    def shade(x, y):
        return (1, 1, 1, 0 if rounded_rect_sdf(x, y, w, h, r) > 0 else 1)
    return shade


def panel(w, h, r):
    # A white panel with a slightly brighter top edge; tinted by the sprite's colour.
    def shade(x, y):
        d = rounded_rect_sdf(x, y, w, h, r)
        if d > 0:
            return (1, 1, 1, 0)
        v = 0.86 + 0.14 * (1 - y / h)
        rim = 1.0 if d > -3 else v
        return (rim, rim, rim, 1)
    return shade


def coin(size):
    c = size / 2
    R = size / 2 - 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > R:
            return (0, 0, 0, 0)
        # Rim, face, and a raised inner ring, lit from the top left.
        lx, ly = (x - c) / R, (y - c) / R
        light = 0.5 - 0.5 * (lx * 0.6 + ly * 0.8)
        if d > R * 0.86:
            base = (0.80, 0.52, 0.06)
            k = 0.75 + 0.45 * light
        elif d > R * 0.74:
            base = (1.0, 0.86, 0.30)
            k = 0.85 + 0.3 * (1 - light)
        else:
            base = (1.0, 0.76, 0.16)
            k = 0.85 + 0.35 * light
        # A star stamped in the middle.
        ang = math.atan2(y - c, x - c)
        star_r = R * (0.30 + 0.16 * math.cos(5 * (ang + math.pi / 2)))
        if d < star_r * 1.05 and d < R * 0.55:
            base = (1.0, 0.93, 0.55)
            k = 1.0
        return (min(1, base[0] * k), min(1, base[1] * k), min(1, base[2] * k), 1)
    return shade


def disc(size):
    c = size / 2
    R = size / 2 - 1

    def shade(x, y):
        return (1, 1, 1, 1 if math.hypot(x - c, y - c) <= R else 0)
    return shade


def ring(size, width):
    c = size / 2
    R = size / 2 - 1

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        return (1, 1, 1, 1 if R - width <= d <= R else 0)
    return shade


def badge(size, width, face, rim):
    # The level badge in one picture: a face ringed by its rim, drawn untinted.
    c = size / 2
    R = size / 2 - 1

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > R:
            return (0, 0, 0, 0)
        col = rim if d >= R - width else face
        return (col[0], col[1], col[2], 1)
    return shade


def flag(size, cells):
    cell = size / cells
    r = size * 0.12

    def shade(x, y):
        if rounded_rect_sdf(x, y, size, size, r) > 0:
            return (0, 0, 0, 0)
        dark = (int(x // cell) + int(y // cell)) % 2 == 0
        v = 0.12 if dark else 0.97
        return (v, v, v, 1)
    return shade


def glow(size):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c) / c
        a = max(0.0, 1 - d) ** 2
        return (1, 1, 1, a)
    return shade


def focus_frame(size, inset, radius):
    # The keyboard focus: a bright rounded line `inset` pixels in from the edge, glowing
    # outwards and a little inwards; nine-sliced round any button.
    def shade(x, y):
        d = rounded_rect_sdf(x - inset, y - inset, size - 2 * inset, size - 2 * inset, radius)
        core = max(0.0, 1 - abs(d) / 2.5)
        outer = max(0.0, 1 - d / inset) ** 2 if d > 0 else 0.0
        inner = max(0.0, 1 + d / 8) ** 2 * 0.5 if d < 0 else 0.0
        return (1, 1, 1, min(1.0, core + 0.65 * outer + inner))
    return shade


def shadow(w, h):
    # A car's soft shadow on the road: a dark rounded box whose edge fades out; the sprite's
    # colour (black, part transparent) sets how dark it is.
    def shade(x, y):
        d = rounded_rect_sdf(x, y, w, h, min(w, h) * 0.42)
        fade = min(w, h) * 0.3
        a = min(1.0, max(0.0, -d / fade))
        return (1, 1, 1, a * a * (3 - 2 * a))
    return shade


def main():
    sprites = [
        ("Panel.png", 740, 150, panel(740, 150, 46)),
        ("Pill.png", 400, 40, rounded(400, 40, 20)),
        ("Coin.png", 128, 128, coin(128)),
        ("Disc.png", 128, 128, disc(128)),
        ("Ring.png", 128, 128, ring(128, 8)),
        ("Badge.png", 128, 128, badge(128, 8, (0.13, 0.16, 0.27), (0.33, 0.85, 1.0))),
        ("Flag.png", 64, 64, flag(64, 4)),
        ("Glow.png", 64, 64, glow(64)),
        ("Confetti.png", 32, 20, rounded(32, 20, 3)),
        ("FocusFrame.png", 128, 128, focus_frame(128, 24, 18)),
        ("Shadow.png", 64, 128, shadow(64, 128)),
    ]
    only = set(sys.argv[1:])  # names to redraw; all without any
    for name, w, h, shade in sprites:
        if only and name not in only:
            continue
        write_png(name, w, h, render(w, h, shade))
        print("wrote", name, w, "x", h)


if __name__ == "__main__":
    main()
