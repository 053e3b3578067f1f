# make          builds the game (running the first-time set-up when needed)
# make run      builds and starts the game from this folder, where ./assets and sav live
# make test     builds and runs every test
# make sanitize builds everything with clang in build-sanitize with AddressSanitizer (leaks
#               included) and UndefinedBehaviorSanitizer and runs every test there; any report
#               fails the run
# make fuzz     builds the libFuzzer targets with clang in build-fuzz and runs each one for
#               FUZZ_SECONDS (default 60) on a copy of its seed corpus; any finding fails the run
# make soak     plays the game for ten minutes under random input, watching its memory
# make format formats the sources; make bench runs the benchmarks; make assets regenerates assets/
#               and the desktop icons in packaging/icons
# make package  builds the Debian package build/zorvants_<version>_amd64.deb of the game and its
#               map check, and build/zorvants-board_<version>_amd64.deb of the board of times
# make test-package installs that package with apt on minimal Debian 12 (bookworm) and 13
#               (trixie) roots made with debootstrap, and plays it there as a new user; as root,
#               with Debian's archive reachable; a few minutes a suite, so not part of make test
# make board    builds the board of times and runs it on 127.0.0.1:8030 with its database in
#               board.sqlite in this folder, serving the game's page of build-web beside it once
#               make web has built it (Ctrl-C stops it)
# make web      builds the game's page into build-web with Debian's emscripten (installing it and
#               building the page's libraries the first time); make web-run serves it on
#               127.0.0.1; make test-web builds it and plays it in headless chromium, as make test
#               does once the page is built

BUILD := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc 2>/dev/null || echo 2)
SETUP_STAMP := .deps/setup.stamp
WEB_BUILD := build-web
WEB_STAMP := .deps/web/setup.stamp
WEB_PORT ?= 8020
BOARD_PORT ?= 8030
# emcc's optimised links run its JavaScript tools on Debian's node modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs
# The tests that drive the real game mostly wait for its frames, each on a display of its own, so
# more of them run at once than there are cores: CTest gets JOBS cores for the tests that compute
# and GAME_SLOTS for the ones that wait (their RESOURCE_GROUPS in CMakeLists.txt).
GAME_SLOTS ?= $(shell echo $$(( $(JOBS) * 3 )))
TEST_POOLS = {"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": $(JOBS)}], "games": [{"id": "0", "slots": $(GAME_SLOTS)}]}]}
# Runs every test of a build folder on the private display, within those pools. Mesa's software
# renderer draws in the calling thread (LP_NUM_THREADS=0): with many games drawing at once on two
# cores, its worker threads only add handovers, a tenth of each game's CPU. Its compiled shaders
# are kept in the build folder for every game of the run, as a desktop keeps them in its home,
# instead of compiled again in each display's fresh home.
run_tests = printf '%s\n' '$(TEST_POOLS)' >$(1)/test-pools.json && \
	LP_NUM_THREADS=0 MESA_SHADER_CACHE_DIR=$(abspath $(1))/mesa-shader-cache scripts/with-display.sh ctest --test-dir $(1) --output-on-failure --resource-spec-file $(abspath $(1))/test-pools.json \
	-j$$(( $(JOBS) + $(GAME_SLOTS) ))

.PHONY: all configure build run test sanitize fuzz format bench soak assets package test-package web web-run test-web \
	board

all: build

$(SETUP_STAMP): scripts/setup.sh scripts/provide-raylib.sh scripts/archive-uri.sh scripts/debian-packages.sh \
		scripts/source-package.sh
	bash scripts/setup.sh
	@mkdir -p .deps && touch $@

# Every target that builds in $(BUILD) has it configured here, the one way.
configure: $(SETUP_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/zorvants

test: build
	$(call run_tests,$(BUILD))

# With clang, as the fuzzers: it builds the sanitized tree several times faster than GCC.
sanitize: $(SETUP_STAMP)
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANTS_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	$(call run_tests,$(SANITIZE_BUILD))

fuzz: $(SETUP_STAMP)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANTS_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	scripts/format.sh

# The benchmarks compare the game with a bare raylib program on a 1280 x 720 display.
# Then, once make web has built the page, its download size and its frames' CPU in chromium
# against a bare raylib page.
bench: build
	ZORVANTS_SCREEN=1280x720x24 scripts/with-display.sh ./$(BUILD)/zorvants_bench_run $(BUILD)
	@if [ -f $(WEB_BUILD)/index.html ]; then node tests/web/page_bench.mjs $(WEB_BUILD); \
	else echo "bench: no page in $(WEB_BUILD) (make web builds it), so no page figures"; fi

# Ten minutes of the soak that make test runs for a short while (SOAK_SECONDS sets another length).
soak: build
	SOAK_SECONDS=$${SOAK_SECONDS:-600} ./$(BUILD)/tests_soak

# Only what the packages hold is built (the game, the map check, the board and the compressed
# pages); cpack installs them with the assets into the game's package and the board's.
package: configure
	cmake --build $(BUILD) -j$(JOBS) --target zorvants_packaged
	cd $(BUILD) && cpack

# The script builds the package with make package itself.
test-package: $(SETUP_STAMP)
	tests/package/fresh_system_test.sh

assets: build
	./$(BUILD)/zorvants-assetgen assets
	./$(BUILD)/zorvants-mapgen assets
	./$(BUILD)/zorvants-assetgen --icons packaging/icons

$(WEB_STAMP): scripts/setup-web.sh scripts/archive-uri.sh scripts/debian-packages.sh scripts/source-package.sh \
		web/glfw_compat.h tests/web/package-lock.json
	bash scripts/setup-web.sh
	@mkdir -p .deps/web && touch $@

# The page has no libnoise: the native build's noise-grid tool writes the ground's shades for it.
web: configure $(WEB_STAMP)
	cmake --build $(BUILD) -j$(JOBS) --target zorvants-noisegrid
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DZORVANTS_NOISE_GRID_TOOL=$(abspath $(BUILD))/zorvants-noisegrid >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS)

# The browser tests alone: the page built, then played in headless chromium, one of them on the
# build's board of times. make test plays them too once the page is built. The build folder is
# configured again once the page is there, so CTest lists the page's tests.
test-web: web
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j$(JOBS) --target zorvants-board zorvants_default_font_text
	ctest --test-dir $(BUILD) -R '^web_page(_tabs|_redrive|_board)?$$' --no-tests=error --output-on-failure

# Like make run, it keeps what it writes in the repository's folder: the board in board.sqlite.
board: configure
	cmake --build $(BUILD) -j$(JOBS) --target zorvants-board
	@echo "The board of times listens on 127.0.0.1, port $(BOARD_PORT), its database in board.sqlite (Ctrl-C stops it)"
	./$(BUILD)/zorvants-board --listen 127.0.0.1:$(BOARD_PORT) --database board.sqlite \
		$$(if [ -f $(WEB_BUILD)/index.html ]; then echo --web $(WEB_BUILD); fi)

web-run: web
	@echo "The game's page is served on 127.0.0.1, port $(WEB_PORT): open that in a browser (Ctrl-C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)
