#!/usr/bin/env python3
"""A local news feed server for development (python3 standard library only).

Serves, on 127.0.0.1:
  /newsfeed/newsinfo.dat   the entry list built from entries.json (the game's list layout)
  /videos/<name>.mp4       each entry's promotional video
  /newsfeed/newsfeed.jpg   a picture for the newsfeed popup (the game never downloads it:
                           copy it into the save folder to try the popup)

The videos are cut from the stage videos that the build rendered (--content, default
build/content) with the ffmpeg command line when it is installed (16:9, 320 x 180, a few
seconds); without it the stage videos are served as they are. Generated files go to --out
(default: a folder under the system's temp folder).

  tools/feedserver/feedserver.py [--port 8765] [--out DIR] [--entries FILE] [--content DIR]
  build/velocrun --set newsFeedUrl=http://127.0.0.1:8765
"""
import argparse
import errno
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "build", "content")


def encode_string(text):
    """A string of the list: byte length in 7-bit groups (low first), then UTF-8."""
    data = text.encode("utf-8")
    n, prefix = len(data), bytearray()
    while n >= 0x80:
        prefix.append((n & 0x7F) | 0x80)
        n >>= 7
    prefix.append(n)
    return bytes(prefix) + data


def encode_list(entries, base):
    out = bytearray()
    for e in entries:
        out += struct.pack("<i", int(e["appId"]))
        out += encode_string(e["name"])
        out += encode_string(base + "/videos/" + e["video"])
        out += encode_string(e.get("ios", ""))
        out += encode_string(e.get("android", ""))
    return bytes(out)


def make_media(entries, out, content):
    """Each entry's video in `out` (cut with ffmpeg when possible), and newsfeed.jpg."""
    ffmpeg = shutil.which("ffmpeg")
    for e in entries:
        source = os.path.join(content, e["from"])
        target = os.path.join(out, e["video"])
        if os.path.exists(target):
            continue
        if ffmpeg:
            # The middle of a portrait stage video, cropped to 16:9.
            subprocess.run([ffmpeg, "-v", "error", "-y", "-ss", "2", "-t", "6", "-i", source, "-an",
                            "-vf", "crop=iw:iw*9/16,scale=320:180", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                            "-g", "30", target], check=True)
        else:
            shutil.copyfile(source, target)
    picture = os.path.join(out, "newsfeed.jpg")
    if ffmpeg and not os.path.exists(picture):
        first = os.path.join(out, entries[0]["video"])
        subprocess.run([ffmpeg, "-v", "error", "-y", "-ss", "1", "-i", first, "-frames:v", "1",
                        "-vf", "scale=512:512", "-q:v", "4", picture], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=8765, help="the port on 127.0.0.1 (default: %(default)s)")
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "velocrun-feedserver"))
    ap.add_argument("--entries", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "entries.json"))
    ap.add_argument("--content", default=CONTENT, help="the content folder with the stage videos (default: %(default)s)")
    args = ap.parse_args()

    routes = {}

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = routes.get(self.path)
            if isinstance(body, str):
                with open(body, "rb") as f:
                    body = f.read()
            if body is None:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    # Listen first, so that a taken port is told before any media is made.
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            sys.exit("feedserver: port %d on 127.0.0.1 is taken (another feed server, or another program); "
                     "pick another with --port N and start the game with --set newsFeedUrl=http://127.0.0.1:N"
                     % args.port)
        sys.exit("feedserver: cannot listen on 127.0.0.1:%d: %s" % (args.port, e.strerror))

    with open(args.entries, encoding="utf-8") as f:
        entries = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    missing = [e["from"] for e in entries if not os.path.exists(os.path.join(args.out, e["video"]))
               and not os.path.isfile(os.path.join(args.content, e["from"]))]
    if missing:
        sys.exit("feedserver: %s not found in %s: build the stage videos first (make run or make test), "
                 "or name a content folder with --content DIR" % (", ".join(missing), args.content))
    make_media(entries, args.out, args.content)
    base = "http://127.0.0.1:%d" % args.port
    routes["/newsfeed/newsinfo.dat"] = encode_list(entries, base)
    for e in entries:
        routes["/videos/" + e["video"]] = os.path.join(args.out, e["video"])
    if os.path.exists(os.path.join(args.out, "newsfeed.jpg")):
        routes["/newsfeed/newsfeed.jpg"] = os.path.join(args.out, "newsfeed.jpg")

    print("feed server on %s (files in %s); start the game with --set newsFeedUrl=%s" % (base, args.out, base))
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
