#!/usr/bin/env bash
# Installs the Debian packages that building the programs (and, with a mode,
# testing, benchmarking, fuzzing, packaging or checking the style) needs, when
# they are missing. As root it runs apt-get, printing one line; otherwise it
# prints the one command to run. Silent when nothing is missing.
set -euo pipefail

# The presets generate for Ninja; quorvel-compare digests outputs with
# XXH3-128 (header-only use of libxxhash-dev).
packages=(cmake g++ make ninja-build libxxhash-dev)
case "${1:-build}" in
  # The tests run a second time under the sanitizers, built with clang++.
  # The mutation report is validated against its schema with python3-jsonschema.
  test) packages+=(libgtest-dev libgmock-dev python3 python3-jsonschema clang libclang-rt-14-dev time emscripten nodejs
                  chromium chromium-driver python3-selenium) ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  bench) packages+=(libbenchmark-dev) ;;
  package) packages+=(dpkg-dev file lintian) ;;
  lint) packages+=(clang-format clang-tidy clang libgtest-dev libgmock-dev libbenchmark-dev python3) ;;
  # The web page: the engine built by emscripten, tested under node; its
  # zip package comes from the npm registry when the page is built.
  web) packages+=(emscripten nodejs python3) ;;
  # The page's tests and benchmarks in Debian's Chromium, through chromedriver.
  browser) packages+=(chromium chromium-driver python3-selenium) ;;
  # The checks on a platform without x87 extended precision: WebAssembly
  # under node (emscripten), and aarch64 under qemu-user with the cross
  # compiler. GoogleTest is built from Debian's sources for each of them.
  wasm) packages+=(emscripten nodejs googletest python3) ;;
  aarch64) packages+=(g++-aarch64-linux-gnu qemu-user googletest python3) ;;
  build) ;;
  *) echo "usage: $0 [build|test|bench|fuzz|package|lint|web|browser|wasm|aarch64]" >&2; exit 2 ;;
esac
# The manual page test renders the page with groff.
if [ "${1:-build}" = test ]; then packages+=(groff-base); fi
# The mutation report's test takes its schema from the npm registry, the
# page's build its zip package and its tests axe-core: Debian's npm where
# node came without one.
case "${1:-build}" in test | web) command -v npm >/dev/null || packages+=(npm) ;; esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  # One line while apt-get works; its output goes to a log that is shown
  # only when it fails.
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp "${TMPDIR:-/tmp}/quorvel-setup.XXXXXX")
  trap 'rm -f "$log"' EXIT
  if ! { apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "apt-get could not install ${missing[*]} (its output above)" >&2
    exit 1
  fi
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
