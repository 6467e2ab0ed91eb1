# The two commands of the README:
#   make run [PROGRAM=quorvel_1011]   set up, build the programs, and start one
#   make test                         set up, build, run every test, sum up
# The web page:
#   make web                          set up, build the page into build/web/quorvel-bench.html
#   make screenshot                   the README's picture of the page, doc/quorvel-bench.png
# Speed and exactness:
#   make bench                        set up, build and run the benchmarks
#   make exhaustive                   set up, build and run the sweeps over every float
#   make wasm-check                   the arithmetic as WebAssembly under node, against the native build
#   make aarch64-check                the same for aarch64 under qemu-user
# Shipping and style:
#   make install [PREFIX=/usr/local]  install the programs, the manual page and the docs
#   make package                      build the Debian package build/quorvel_*.deb
#   make format                       rewrite the C++ files in the house style
#   make lint                         check the style: clang-format and clang-tidy
PROGRAM ?= quorvel_0100
PRESET ?= default
BUILD_DIR = build

# The program names, read from the one table of the programs.
PROGRAMS := $(shell sed -n 's/^ *{"\([a-z_0-9]*\)", {.*/\1/p' programs/deliverables.hpp)

.PHONY: all build run test setup clean sanitize fuzz

all: build

setup:
	@bash tools/setup.sh test

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j$$(nproc)

# Quiet when there is nothing to build: the program name is checked first,
# only the packages for building are installed, only the programs are built
# (target "programs", no tests), and the build's output goes to a log that is
# shown only when the build fails.
RUN_LOG = $(BUILD_DIR)/programs-build.log
run:
	@case " $(PROGRAMS) " in *" $(PROGRAM) "*) ;; \
	  *) echo "Unknown program '$(PROGRAM)'; one of: $(PROGRAMS)" >&2; exit 2 ;; esac
	@bash tools/setup.sh build
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then \
	  echo "Building the programs into $(BUILD_DIR)/bin..."; \
	  mkdir -p $(BUILD_DIR); \
	  cmake --preset default -DQUORVEL_TESTS=OFF >$(RUN_LOG) 2>&1 || { cat $(RUN_LOG) >&2; exit 1; }; \
	elif ! cmake --build $(BUILD_DIR) --target programs -- -n 2>/dev/null | grep -q 'no work to do'; then \
	  echo "Building the programs into $(BUILD_DIR)/bin..."; fi
	@cmake --build $(BUILD_DIR) --target programs -j$$(nproc) >$(RUN_LOG) 2>&1 || { cat $(RUN_LOG) >&2; exit 1; }
	@exec $(BUILD_DIR)/bin/$(PROGRAM)

# Both suites, then one line that sums them up: "N passed, N failed".
test: setup
	@bash tools/test.sh default sanitize web

# The whole suite once more, everything built with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang++, build-sanitize/).
sanitize: setup
	@bash tools/test.sh sanitize web

# The libFuzzer targets (clang++, build-fuzz/), each for FUZZ_SECONDS;
# fuzz/run.sh runs chosen targets for chosen times.
FUZZ_SECONDS ?= 60
fuzz:
	@bash tools/setup.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j$$(nproc)
	@bash fuzz/run.sh $(FUZZ_SECONDS)

# The web page: the engine as WebAssembly (emscripten, build-web/) and the
# page around it, one file, copied to build/web/.
.PHONY: web screenshot
web:
	@bash tools/setup.sh web
	@cmake --preset web >/dev/null
	@cmake --build --preset web --target page
	@mkdir -p $(BUILD_DIR)/web
	@cp build-web/quorvel-bench.html $(BUILD_DIR)/web/quorvel-bench.html
	@echo "$(BUILD_DIR)/web/quorvel-bench.html"

screenshot: web build
	@bash tools/setup.sh browser
	@/usr/bin/python3 tests/web/screenshot.py $(BUILD_DIR)/web/quorvel-bench.html . doc/quorvel-bench.png
	@echo doc/quorvel-bench.png

# Micro-benchmarks, then whole tables and start-up against the yardsticks
# (release build with the benchmarks, build-bench/), then quorvel-compare
# against the equivalent shell loop, then a class of 300 students graded by
# --class, then the search of --find from nothing (seeds 1 to 8, with the
# built-in lists of values and without), its budget in dialogues under -j 1,
# -j 2 and load, --stream through the Python client, then the page in
# Chromium.
.PHONY: bench
bench:
	@bash tools/setup.sh bench
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j$$(nproc)
	@build-bench/benchmarks/fields_bench
	@build-bench/benchmarks/programs_bench
	@bash benchmarks/compare_bench.sh build-bench/bin
	@bash benchmarks/class_bench.sh build-bench/bin
	@build-bench/benchmarks/search_bench 8
	@build-bench/benchmarks/search_bench 8 1 --values none
	@bash benchmarks/find_bench.sh build-bench/bin
	@python3 benchmarks/stream_bench.py build-bench/bin .
	@$(MAKE) --no-print-directory web
	@bash tools/setup.sh browser
	@/usr/bin/python3 benchmarks/web_bench.py $(BUILD_DIR)/web/quorvel-bench.html build-bench/bin

# The sweeps of tests/exhaustive/, outside CI: every float written in every
# layout Fore; every float's texts rounded back by the conversion below Get,
# and every 31st float's texts read by Get itself; every pair of neighbours
# in [2^-10, 2^32) read at its midpoint. ctest runs them on a stride.
.PHONY: exhaustive
exhaustive: build
	@start=$$(date +%s); \
	$(BUILD_DIR)/tests/write_sweep && $(BUILD_DIR)/tests/conversion_sweep && \
	  $(BUILD_DIR)/tests/read_sweep --stride 31 && $(BUILD_DIR)/tests/midpoint_sweep && \
	  echo "exhaustive: every sweep passed in $$(( $$(date +%s) - start )) s"

# The arithmetic on platforms whose long double is not x87 extended
# precision, outside make test: the programs, unit tests and sweeps built as
# WebAssembly and run by node (build-wasm/), or built for aarch64 and run by
# qemu-user (build-aarch64/), against the native build.
# CASES: the dialogues of the model comparison (those of make test).
CASES ?= 300
.PHONY: wasm-check aarch64-check
wasm-check:
	@bash tools/setup.sh wasm
	@bash tools/cross_check.sh wasm $(CASES)

aarch64-check:
	@bash tools/setup.sh aarch64
	@bash tools/cross_check.sh aarch64 $(CASES)

.PHONY: install package format lint
PREFIX ?= /usr/local

install: build web
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build web
	@bash tools/setup.sh package
	@rm -f $(BUILD_DIR)/quorvel_*.deb
	@cd $(BUILD_DIR) && cpack -G DEB >/dev/null
	@ls $(BUILD_DIR)/quorvel_*.deb

format:
	@bash tools/setup.sh lint
	@bash tools/lint.sh --fix

# The libFuzzer entry points and the benchmarks are compiled only in the fuzz
# and bench configurations: clang-tidy reads their compile commands too.
LINT_PRESETS = fuzz bench
lint:
	@bash tools/setup.sh lint
	@cmake --preset $(PRESET) >/dev/null
	@for p in $(LINT_PRESETS); do \
	  if cmake --list-presets | grep -q "\"$$p\""; then cmake --preset $$p >/dev/null; fi; done
	@bash tools/lint.sh $(BUILD_DIR) \
	  $$(for p in $(LINT_PRESETS); do test -f build-$$p/compile_commands.json && echo build-$$p; done)

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz build-bench build-web build-wasm build-aarch64
