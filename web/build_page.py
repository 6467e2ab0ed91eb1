#!/usr/bin/env python3
"""Puts the page together into one file: the HTML with its style, its
script, the worker's script, the engine's JavaScript (emscripten's) and the
engine's WebAssembly (in base64) written into it. The worker hands the
WebAssembly to the engine itself, so that nothing is fetched, not even
from a data: URL.

usage: build_page.py PAGE_DIR ENGINE_JS ENGINE_WASM OUT_HTML
"""
import base64
import sys


def inline(text):
    """Text that can stand inside a <script> element."""
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def main():
    page_dir, engine, wasm, out = sys.argv[1:5]
    read = lambda name: open("%s/%s" % (page_dir, name), encoding="utf-8").read()  # noqa: E731
    html = read("bench.html")
    parts = {
        "/*@CSS@*/": read("bench.css"),
        "/*@PAGE@*/": inline(read("bench.js")),
        "/*@WORKER@*/": inline(read("worker.js")),
        "/*@ENGINE@*/": inline(open(engine, encoding="utf-8").read()),
        "/*@WASM@*/": base64.b64encode(open(wasm, "rb").read()).decode("ascii"),
    }
    for marker, text in parts.items():
        if html.count(marker) != 1:
            sys.exit("%s: %s must appear once" % (page_dir, marker))
        html = html.replace(marker, text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(html)


if __name__ == "__main__":
    main()
