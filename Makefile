# Thin wrapper over CMake: `make run` builds the game and its data and starts it, `make test`
# builds and runs every check CI runs. Both install missing Debian packages first.
#
# `make test` runs, in order, and prints the wall and processor time of each step at its end:
#   1. the layer check, then the normal build with warnings as errors (the game and its data
#      set first, then the tests and tools), every test in its own process (ctest);
#   2. the test binaries again as one process each, shuffled and repeated, several at once;
#   3. an AddressSanitizer + UndefinedBehaviorSanitizer build (clang, -O1, every pool block its
#      own malloc) of the unit tests and fuzz targets, every unit test run as one process;
#   4. a ThreadSanitizer build of the thread tests (streamed sounds included);
#   5. every fuzz target: its kept regression inputs, then its share of FUZZ_BUDGET seconds of
#      fuzzing (FUZZ_SECONDS=n gives every target n seconds instead).
BUILD ?= build
JOBS  ?= $(shell nproc)
# Medians of five short runs: the ratio table at the end compares medians.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.1
FUZZ_BUDGET ?= 240
FUZZ_SECONDS ?=
export CCACHE_BASEDIR ?= $(CURDIR)

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null LC_ALL=C
TEST_ENV = SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null LC_ALL=C

# The table of step times that `make test` prints at its end (Tools/timed-step.sh).
STEP_TIMES = $(BUILD)/test-step-times.tsv
TIMED = ./Tools/timed-step.sh $(STEP_TIMES)
# What the game needs beside its program: the data set and the files put beside it.
GAME_TARGETS = marlowind data data_beside
# The test binaries run as one process each, longest first: several run at once. The game's
# binary exists once the sound layer, the editors or the game have tests.
UNIT_TEST_BINARIES = game_tests upper_tests engine_tests foundation_tests thread_tests
run_if_built = $(if $(filter game_tests,$(2)),[ ! -x $(1)/Tests/$(2) ] || )

.PHONY: all deps configure check-layers build game data screenshots test test-unit test-one-process test-asan test-tsan test-fuzz run edit-data bench clean \
        step-configure step-game step-build step-ctest step-one-process step-asan-build step-asan-run \
        step-tsan-build step-tsan-run step-fuzz

all: build

deps:
	./Tools/install-deps.sh

configure: deps
	@$(MAKE) --no-print-directory step-configure

build: configure
	@$(MAKE) --no-print-directory step-build

# Only the game, its data set and the files beside it: what `make run` needs.
game: configure
	@$(MAKE) --no-print-directory step-game

# The game's data set (build/Source/Data.ZIP) is part of the normal build and is rebuilt when
# Data/ or Tools/data/ change; this target rebuilds it whatever changed.
data: configure
	cmake --build $(BUILD) -j$(JOBS) --target marlowind_data
	rm -f $(BUILD)/Source/Data.ZIP
	cmake --build $(BUILD) -j$(JOBS) --target data

# What a player sees, drawn on an X display of its own (Xvfb), into Docs/Screenshots/.
screenshots: build
	mkdir -p Docs/Screenshots
	./Tools/with-xvfb.sh -s "-screen 0 1024x768x24" -- $(BUILD)/Tools/data/marlowind_screenshots \
	    $(BUILD)/Source/Data.ZIP Docs/Screenshots
	./Tools/with-xvfb.sh -s "-screen 0 800x600x24" -- ./Tools/game-screenshots.sh $(BUILD)/Source/marlowind Docs/Screenshots
	mkdir -p $(BUILD)/Recording
	./Tools/with-xvfb.sh -s "-screen 0 800x600x24" -- $(BUILD)/Tools/data/marlowind_playthrough \
	    $(BUILD)/Source/Data.ZIP Docs/Screenshots "$(BUILD)/Recording/Menu And Play.wav"

# Includes must go from higher layers to lower ones only (Tools/check_layers.py).
check-layers:
	python3 Tools/check_layers.py

# Every step timed on its own; the table is printed at the end, or at the step that fails.
test: deps
	@mkdir -p $(BUILD)
	@rm -f $(STEP_TIMES)
	@$(TIMED) "layer check" $(MAKE) --no-print-directory check-layers
	@$(TIMED) "configure" $(MAKE) --no-print-directory step-configure
	@$(TIMED) "build: game and data set" $(MAKE) --no-print-directory step-game
	@$(TIMED) "build: tests and tools" $(MAKE) --no-print-directory step-build
	@$(TIMED) "ctest" $(MAKE) --no-print-directory step-ctest
	@$(TIMED) "one-process runs" $(MAKE) --no-print-directory step-one-process
	@$(TIMED) "ASan+UBSan: build" $(MAKE) --no-print-directory step-asan-build
	@$(TIMED) "ASan+UBSan: run" $(MAKE) --no-print-directory step-asan-run
	@$(TIMED) "TSan: build" $(MAKE) --no-print-directory step-tsan-build
	@$(TIMED) "TSan: run" $(MAKE) --no-print-directory step-tsan-run
	@$(TIMED) "fuzz" $(MAKE) --no-print-directory step-fuzz
	@./Tools/step-times.sh $(STEP_TIMES)

test-unit: check-layers build
	@$(MAKE) --no-print-directory step-ctest

test-one-process: build
	@$(MAKE) --no-print-directory step-one-process

test-asan: deps
	@$(MAKE) --no-print-directory step-asan-build
	@$(MAKE) --no-print-directory step-asan-run

test-tsan: deps
	@$(MAKE) --no-print-directory step-tsan-build
	@$(MAKE) --no-print-directory step-tsan-run

test-fuzz: test-asan
	@$(MAKE) --no-print-directory step-fuzz

run: game
	./Tools/run-game.sh $(BUILD)

# The steps themselves, without prerequisites, so that `make test` can time each on its own.
step-configure:
	cmake -S . -B $(BUILD) -DMARLOWIND_WERROR=ON >/dev/null

step-game:
	cmake --build $(BUILD) -j$(JOBS) --target $(GAME_TARGETS)

step-build:
	cmake --build $(BUILD) -j$(JOBS)

step-ctest:
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

step-one-process:
	./Tools/run-parallel.sh $(JOBS) $(foreach b,$(UNIT_TEST_BINARIES),\
	  '$(call run_if_built,$(BUILD),$(b))$(TEST_ENV) $(BUILD)/Tests/$(b) --gtest_shuffle --gtest_repeat=3 --gtest_brief=1')

# Only what runs under the sanitizers: the unit test binaries and the fuzz targets.
step-asan-build:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-asan -DMARLOWIND_ASAN=ON -DMARLOWIND_FUZZ=ON >/dev/null
	cmake --build $(BUILD)-asan -j$(JOBS) --target unit_test_binaries fuzz_targets

# The thread tests keep their order here (their shuffled runs are in the normal build).
step-asan-run:
	./Tools/run-parallel.sh $(JOBS) $(foreach b,$(filter-out thread_tests,$(UNIT_TEST_BINARIES)),\
	  '$(call run_if_built,$(BUILD)-asan,$(b))$(SANITIZER_ENV) $(BUILD)-asan/Tests/$(b) --gtest_shuffle --gtest_brief=1') \
	  '$(SANITIZER_ENV) $(BUILD)-asan/Tests/thread_tests --gtest_brief=1'

step-tsan-build:
	cmake -S . -B $(BUILD)-tsan -DMARLOWIND_TSAN=ON >/dev/null
	cmake --build $(BUILD)-tsan -j$(JOBS) --target thread_tests

step-tsan-run:
	TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/Tools/tsan-suppressions.txt $(TEST_ENV) $(BUILD)-tsan/Tests/thread_tests --gtest_repeat=3 --gtest_brief=1

step-fuzz:
	./Tools/run-fuzz.sh $(BUILD)-asan "$(FUZZ_SECONDS)" $(JOBS) $(if $(FUZZ_SECONDS),,$(FUZZ_BUDGET))

# The game on the data set's staging tree ($(BUILD)/Data/, no archive): its editors save there,
# and the object texts it wrote are copied back to the same paths under Data/.
edit-data: build
	./Tools/edit-data.sh $(BUILD) Data

# Then the whole-process figures (Bench/whole_process.py): the idle loop under Xvfb for
# IDLE_SECONDS on a paused level, on the first board in play and on the animated main menu, each
# beside its yardsticks (gweled too where installed), with the data archive of the normal build, start-up and a 50 MB archive read in PAIRS pairs. `make bench IDLE_SECONDS=5 PAIRS=10` is a quick run.
IDLE_SECONDS ?= 20
PAIRS ?= 40
bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DMARLOWIND_DATA=OFF >/dev/null
	cmake --build $(BUILD)-bench -j$(JOBS) --target engine_bench marlowind idle_yardstick archive_read plain_start
	DATA_ARCHIVE=$(abspath $(BUILD)/Source/Data.ZIP) ./$(BUILD)-bench/Bench/engine_bench $(BENCH_ARGS)
	IDLE_SECONDS=$(IDLE_SECONDS) PAIRS=$(PAIRS) DATA_ARCHIVE=$(BUILD)/Source/Data.ZIP \
	  python3 Bench/whole_process.py $(BUILD)-bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-tsan
