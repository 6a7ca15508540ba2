# Thin wrapper over CMake: `make run` builds and starts the game, `make test`
# builds and runs every test. Both install missing Debian packages first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test run bench clean

all: build

deps:
	./Tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

run: build
	./Tools/run-game.sh $(BUILD)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)-bench -j$(JOBS) --target engine_bench
	./$(BUILD)-bench/Bench/engine_bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench
