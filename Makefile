# The two commands: `make run` and `make test`. Everything else here is a helper for them.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test setup configure build bench bench-window assets asan asan-build clean fuzz monkey

run: build
	./scripts/run.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

setup:
	./scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Address and undefined-behaviour sanitizers (with leak checking), in a build directory of their own.
ASAN_DIR ?= build-asan
asan:
	$(MAKE) test BUILD_DIR=$(ASAN_DIR) CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DMB_SANITIZE=ON"
asan-build:
	$(MAKE) build BUILD_DIR=$(ASAN_DIR) CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DMB_SANITIZE=ON"

# The long monkey run under the sanitizers: MONKEY_RUNS runs of MONKEY_EVENTS events each,
# MONKEY_JOBS at once; reports events run, crashes, hangs and leaks.
MONKEY_EVENTS ?= 5000
MONKEY_RUNS ?= 200
MONKEY_JOBS ?= 4
monkey: asan-build
	./scripts/monkey.sh $(ASAN_DIR)/mommybaby $(MONKEY_EVENTS) $(MONKEY_RUNS) $(MONKEY_JOBS)

# libFuzzer programs for every reader of outside data, built with clang and the sanitizers in
# build-fuzz/, each run for FUZZ_TIME seconds (or FUZZ_RUNS inputs), FUZZ_JOBS at once, on a
# corpus seeded from the content pack. Crashes land in build-fuzz/crashes/NAME/.
FUZZ_DIR ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_RUNS ?= 0
FUZZ_JOBS ?= 4
FUZZ_TARGETS ?= plist geometry_text sprite_sheet particles armature feed settings script
fuzz:
	./scripts/setup.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMB_FUZZ=ON -DMB_SANITIZE=ON -DMB_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	./scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_TIME) $(FUZZ_RUNS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

bench: build
	for b in $(BUILD_DIR)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done

# scene_frames with its window figures: on a virtual X display :17 (Xvfb, Mesa's OpenGL),
# started here and stopped afterwards.
bench-window: build
	./scripts/setup.sh window
	Xvfb :17 -screen 0 1024x1280x24 >/dev/null 2>&1 & xvfb=$$!; sleep 1; \
	DISPLAY=:17 $(BUILD_DIR)/bench/scene_frames; rc=$$?; kill $$xvfb; exit $$rc

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz

# Regenerates the demo content pack in Resources/ (same bytes every run).
assets:
	./tools/assetgen/make_assets.sh
