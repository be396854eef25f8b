# Thin wrapper around CMake: `make run` and `make test` do every set-up step.
#   make run    installs what the programs need, builds only the programs, starts one
#   make test   installs the test dependencies too, builds everything, runs every test
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all run-deps test-deps programs build run test format-check fuzz bench clean

all: build

run-deps:
	@./scripts/install-deps.sh run

test-deps:
	@./scripts/install-deps.sh test

# A fresh build folder is configured without the tests and benchmarks, whose
# packages `make run` does not install; one that `make test` set up keeps them.
programs: run-deps
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then \
	    cmake -S . -B $(BUILD_DIR) -G Ninja -DZORV_BUILD_TESTS=OFF -DZORV_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null; \
	fi
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target programs

build: test-deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DZORV_BUILD_TESTS=ON -DZORV_BUILD_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The studio window (a desktop session is needed; the batch options need none);
# a build without the desktop application shows the bridge's status report.
run: programs
	@if [ -x $(BUILD_DIR)/ZorvaneApp/app/ZorvaneApp ]; then \
	    $(BUILD_DIR)/ZorvaneApp/app/ZorvaneApp; \
	else \
	    $(BUILD_DIR)/bridge/ZorvaneMCP status; \
	fi

test: build format-check
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz

# Every C++ source as the root .clang-format makes it.
format-check: test-deps
	@./scripts/check-format.sh

# Bounded libFuzzer runs (clang, ASan); their crash corpus is replayed by ctest too.
fuzz: test-deps
	@JOBS=$(JOBS) ./scripts/run-fuzzers.sh

bench: build
	@./scripts/run-benchmarks.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-fuzz
