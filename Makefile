# Thin wrapper over CMake: `make run` builds and starts the game, `make test`
# checks the layering of the includes, builds and runs every test. Both install missing Debian packages first.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Medians of five short runs: the ratio table at the end compares medians.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.1

.PHONY: all deps configure check-layers build test run bench clean

all: build

deps:
	./Tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Includes must go from higher layers to lower ones only (Tools/check_layers.py).
check-layers:
	python3 Tools/check_layers.py

test: check-layers
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

run: build
	./Tools/run-game.sh $(BUILD)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)-bench -j$(JOBS) --target engine_bench
	./$(BUILD)-bench/Bench/engine_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench
