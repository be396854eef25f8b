# Thin wrapper around CMake: `make run` and `make test` do every set-up step.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test fuzz bench clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The studio window (a desktop session is needed; the batch options need none).
run: build
	@$(BUILD_DIR)/ZorvaneApp/app/ZorvaneApp

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz

# Bounded libFuzzer runs (clang, ASan); their crash corpus is replayed by ctest too.
fuzz: deps
	@JOBS=$(JOBS) ./scripts/run-fuzzers.sh

bench: build
	@./scripts/run-benchmarks.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-fuzz
