# The two commands that matter: `make run` and `make test`.
# Both install what is missing (scripts/install-deps.sh), configure and build.

JOBS ?= $(shell nproc)
PRESET ?= release
BUILD_DIR := build/$(PRESET)
FUZZ_SECONDS ?= 30
FUZZ_CPUS ?=
RUN_ARGS ?=
FORMAT_DIRS := eng sdk src tests tools bench

.PHONY: all deps configure build run test asan fuzz bench format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake --preset $(PRESET)

configure: deps
	cmake --preset $(PRESET)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the game needs (the game, its headless twin, the assets); make test builds the rest.
run: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vellora vellora-headless
	./$(BUILD_DIR)/vellora $(RUN_ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --no-tests=error

asan:
	$(MAKE) test PRESET=asan

# libFuzzer targets, built with clang; each runs for FUZZ_SECONDS, one after
# the other, or side by side pinned to the cores of FUZZ_CPUS (e.g. 2,3).
fuzz: deps
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS)
	@FUZZ_CPUS=$(FUZZ_CPUS) bash scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

bench: build
	@set -e; for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && $$b; done

format:
	@find $(FORMAT_DIRS) \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | xargs -r clang-format -i

format-check:
	@find $(FORMAT_DIRS) \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | xargs -r clang-format --dry-run -Werror

clean:
	rm -rf build
