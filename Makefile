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

# The desktop application once it is built; until then the bridge's status report.
# With no graphical session the studio is shown as its ten screenshots instead.
APP_BIN = $(BUILD_DIR)/ZorvaneApp/app/ZorvaneApp
EVIDENCE_DIR = $(abspath $(BUILD_DIR))/evidence
run: build
	@if [ ! -x $(APP_BIN) ]; then \
	    $(BUILD_DIR)/bridge/ZorvaneMCP status; \
	elif [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    echo "No graphical session (DISPLAY and WAYLAND_DISPLAY are unset): rendering the ten studio screenshots instead."; \
	    $(APP_BIN) --capture-evidence $(EVIDENCE_DIR); status=$$?; \
	    echo "Screenshots: $(EVIDENCE_DIR)"; exit $$status; \
	else \
	    $(APP_BIN); \
	fi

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
