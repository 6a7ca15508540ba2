# Thin wrapper over CMake: `make run` builds and starts the game, `make test` builds and runs every
# check CI runs. Both install missing Debian packages first.
#
# `make test` runs, in order:
#   1. the normal build with warnings as errors, every test in its own process (ctest);
#   2. the test binaries again as one process each, shuffled and repeated;
#   3. an AddressSanitizer + UndefinedBehaviorSanitizer build (clang, every pool block its own
#      malloc) of every test, run as one process;
#   4. a ThreadSanitizer build of the thread tests (streamed sounds included);
#   5. every fuzz target: its kept regression inputs, then FUZZ_SECONDS of fuzzing.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Medians of five short runs: the ratio table at the end compares medians.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.1
FUZZ_SECONDS ?= 25
export CCACHE_BASEDIR ?= $(CURDIR)

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null LC_ALL=C
TEST_ENV = SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null LC_ALL=C

.PHONY: all deps configure check-layers build data screenshots test test-unit test-one-process test-asan test-tsan test-fuzz run edit-data bench clean

all: build

deps:
	./Tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DMARLOWIND_WERROR=ON >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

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

test: check-layers test-unit test-one-process test-asan test-tsan test-fuzz

test-unit: check-layers build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-one-process: build
	$(TEST_ENV) $(BUILD)/Tests/foundation_tests --gtest_shuffle --gtest_repeat=3 --gtest_brief=1
	$(TEST_ENV) $(BUILD)/Tests/engine_tests --gtest_shuffle --gtest_repeat=3 --gtest_brief=1
	$(TEST_ENV) $(BUILD)/Tests/upper_tests --gtest_shuffle --gtest_repeat=3 --gtest_brief=1
	[ ! -x $(BUILD)/Tests/game_tests ] || $(TEST_ENV) $(BUILD)/Tests/game_tests --gtest_shuffle --gtest_repeat=3 --gtest_brief=1
	$(TEST_ENV) $(BUILD)/Tests/thread_tests --gtest_shuffle --gtest_repeat=3 --gtest_brief=1

test-asan: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-asan -DMARLOWIND_ASAN=ON -DMARLOWIND_FUZZ=ON >/dev/null
	cmake --build $(BUILD)-asan -j$(JOBS)
	$(SANITIZER_ENV) $(BUILD)-asan/Tests/foundation_tests --gtest_shuffle --gtest_brief=1
	$(SANITIZER_ENV) $(BUILD)-asan/Tests/engine_tests --gtest_shuffle --gtest_brief=1
	$(SANITIZER_ENV) $(BUILD)-asan/Tests/upper_tests --gtest_shuffle --gtest_brief=1
	[ ! -x $(BUILD)-asan/Tests/game_tests ] || $(SANITIZER_ENV) $(BUILD)-asan/Tests/game_tests --gtest_shuffle --gtest_brief=1
	$(SANITIZER_ENV) $(BUILD)-asan/Tests/thread_tests --gtest_brief=1

test-tsan: deps
	cmake -S . -B $(BUILD)-tsan -DMARLOWIND_TSAN=ON >/dev/null
	cmake --build $(BUILD)-tsan -j$(JOBS) --target thread_tests
	TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/Tools/tsan-suppressions.txt $(TEST_ENV) $(BUILD)-tsan/Tests/thread_tests --gtest_repeat=3 --gtest_brief=1

test-fuzz: test-asan
	./Tools/run-fuzz.sh $(BUILD)-asan $(FUZZ_SECONDS) $(JOBS)

run: build
	./Tools/run-game.sh $(BUILD)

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
