#!/usr/bin/env python3
"""Puts the page together into one file: the HTML with its style, its
script (the page's modules joined in the order given), the worker's script
with the zip package before it, the engine's JavaScript (emscripten's) and
the engine's WebAssembly (deflated, in base64: the worker inflates it with
the zip package) written into it. The worker hands the
WebAssembly to the engine itself, so that nothing is fetched, not even
from a data: URL.

usage: build_page.py PAGE_DIR ENGINE_JS ENGINE_WASM ZIP_JS OUT_HTML SCRIPT...
"""
import base64
import sys
import zlib


def inline(text):
    """Text that can stand inside a <script> element."""
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def deflated(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def main():
    page_dir, engine, wasm, zip_js, out = sys.argv[1:6]
    scripts = sys.argv[6:]
    read = lambda path: open(path, encoding="utf-8").read()  # noqa: E731
    html = read("%s/bench.html" % page_dir)
    parts = {
        "/*@CSS@*/": read("%s/bench.css" % page_dir),
        "/*@PAGE@*/": inline("\n".join(read("%s/%s" % (page_dir, name)) for name in scripts)),
        "/*@WORKER@*/": inline(read(zip_js) + "\n" + read("%s/worker.js" % page_dir)),
        "/*@ENGINE@*/": inline(read(engine)),
        "/*@WASM@*/": base64.b64encode(deflated(open(wasm, "rb").read())).decode("ascii"),
    }
    for marker, text in parts.items():
        if html.count(marker) != 1:
            sys.exit("%s: %s must appear once" % (page_dir, marker))
        html = html.replace(marker, text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(html)


if __name__ == "__main__":
    main()
