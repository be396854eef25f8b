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

# The studio window; with no graphical session the studio is shown as its ten
# screenshots instead. A build without the desktop application shows the bridge's
# status report.
APP_BIN = $(BUILD_DIR)/bin/ZorvaneApp
EVIDENCE_DIR = $(abspath $(BUILD_DIR))/evidence
run: programs
	@if [ ! -x $(APP_BIN) ]; then \
	    $(BUILD_DIR)/bin/ZorvaneMCP status; \
	elif [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    echo "No graphical session (DISPLAY and WAYLAND_DISPLAY are unset): rendering the ten studio screenshots instead."; \
	    $(APP_BIN) --capture-evidence $(EVIDENCE_DIR); status=$$?; \
	    echo "Screenshots: $(EVIDENCE_DIR)"; exit $$status; \
	else \
	    $(APP_BIN); \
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
