#!/usr/bin/env python3
"""Puts the page together into one file: the HTML with its style, its
script (the page's modules joined in the order given), the worker's script
with the zip package before it, the engine's JavaScript (emscripten's) and
the engine's WebAssembly (in base64) written into it. The worker hands the
WebAssembly to the engine itself, so that nothing is fetched, not even
from a data: URL.

usage: build_page.py PAGE_DIR ENGINE_JS ENGINE_WASM ZIP_JS OUT_HTML SCRIPT...
"""
import base64
import sys


def inline(text):
    """Text that can stand inside a <script> element."""
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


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
