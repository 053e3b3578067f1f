# make        builds the game (running the first-time set-up when needed)
# make run    builds and starts the game from this folder, where ./assets and sav live
# make test   builds and runs every test
# make format formats the sources; make bench runs the benchmarks; make assets regenerates assets/

BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
SETUP_STAMP := .deps/setup.stamp

.PHONY: all build run test format bench assets

all: build

$(SETUP_STAMP): scripts/setup.sh scripts/provide-raylib.sh
	bash scripts/setup.sh
	@mkdir -p .deps && touch $@

build: $(SETUP_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/zorvants

test: build
	scripts/with-display.sh ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

format:
	scripts/format.sh

# The benchmarks compare the game with a bare raylib program on a 1280 x 720 display.
bench: build
	ZORVANTS_SCREEN=1280x720x24 scripts/with-display.sh scripts/bench.sh $(BUILD)

assets: build
	./$(BUILD)/zorvants-assetgen assets
	./$(BUILD)/zorvants-mapgen assets
