#!/usr/bin/env python3
"""Installs one npm package into a folder of the build, when the file the
page needs from it is not there yet. The package is never kept in the
repository: the build installs it, and fails with one line when npm cannot
give it.

usage: npm_package.py PACKAGE@VERSION PREFIX FILE
(FILE: the file wanted, relative to PREFIX/node_modules/NAME)
"""
import os
import shutil
import subprocess
import sys


def main():
    package, prefix, wanted = sys.argv[1:4]
    name = package.rsplit("@", 1)[0]
    path = os.path.join(prefix, "node_modules", name, wanted)
    if os.path.exists(path):
        return
    npm = shutil.which("npm")
    if npm is None:
        sys.exit("The page needs the npm package %s, and npm is not installed (apt-get install npm)." % package)
    os.makedirs(prefix, exist_ok=True)
    log = os.path.join(prefix, "npm.log")
    with open(log, "wb") as out:
        try:
            done = subprocess.run([npm, "install", "--no-save", "--no-audit", "--no-fund", "--prefix", prefix, package],
                                  stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=300)
            ok = done.returncode == 0
        except subprocess.TimeoutExpired:
            ok = False
    if not ok or not os.path.exists(path):
        sys.exit("The page needs the npm package %s, and npm could not install it (its output: %s)." % (package, log))


if __name__ == "__main__":
    main()
