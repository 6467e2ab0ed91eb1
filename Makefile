# The two commands of the README:
#   make run [PROGRAM=quorvel_1011]   set up, build, and start a program
#   make test                         set up, build, and run every test
PROGRAM ?= quorvel_0100
PRESET ?= default
BUILD_DIR = build

PROGRAMS := quorvel_0000 quorvel_0001 quorvel_0010 quorvel_0011 \
            quorvel_0100 quorvel_0101 quorvel_0110 quorvel_0111 \
            quorvel_1000 quorvel_1001 quorvel_1010 quorvel_1011 \
            quorvel_1100 quorvel_1101 quorvel_1110 quorvel_1111

.PHONY: all build run test setup clean

all: build

setup:
	@bash tools/setup.sh test

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j$$(nproc)

run: build
	@case " $(PROGRAMS) " in *" $(PROGRAM) "*) ;; \
	  *) echo "Unknown program '$(PROGRAM)'; one of: $(PROGRAMS)" >&2; exit 2 ;; esac
	@exec $(BUILD_DIR)/bin/$(PROGRAM)

test: build
	@ctest --preset $(PRESET) -j$$(nproc)

clean:
	rm -rf $(BUILD_DIR)
