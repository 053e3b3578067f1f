# make          builds the game (running the first-time set-up when needed)
# make run      builds and starts the game from this folder, where ./assets and sav live
# make test     builds and runs every test
# make sanitize builds everything with clang in build-sanitize with AddressSanitizer (leaks
#               included) and UndefinedBehaviorSanitizer and runs every test there; any report
#               fails the run
# make fuzz     builds the libFuzzer targets with clang in build-fuzz and runs each one for
#               FUZZ_SECONDS (default 60) on a copy of its seed corpus; any finding fails the run
# make format formats the sources; make bench runs the benchmarks; make assets regenerates assets/
#               and the desktop icons in packaging/icons
# make package  builds the Debian package build/zorvants_<version>_amd64.deb of the game alone
# make test-package installs that package with apt on minimal Debian 12 (bookworm) and 13
#               (trixie) roots made with debootstrap, and plays it there as a new user; as root,
#               with Debian's archive reachable; a few minutes a suite, so not part of make test

BUILD := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc 2>/dev/null || echo 2)
SETUP_STAMP := .deps/setup.stamp

.PHONY: all build run test sanitize fuzz format bench assets package test-package

all: build

$(SETUP_STAMP): scripts/setup.sh scripts/provide-raylib.sh scripts/archive-uri.sh
	bash scripts/setup.sh
	@mkdir -p .deps && touch $@

build: $(SETUP_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/zorvants

test: build
	scripts/with-display.sh ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# With clang, as the fuzzers: it builds the sanitized tree several times faster than GCC.
sanitize: $(SETUP_STAMP)
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANTS_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	scripts/with-display.sh ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)

fuzz: $(SETUP_STAMP)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANTS_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	scripts/format.sh

# The benchmarks compare the game with a bare raylib program on a 1280 x 720 display.
bench: build
	ZORVANTS_SCREEN=1280x720x24 scripts/with-display.sh scripts/bench.sh $(BUILD)

soak: build
	scripts/soak.sh

# Only the game and the package's compressed pages are built; cpack installs them with the
# assets into the package.
package: $(SETUP_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target zorvants zorvants_package_files
	cd $(BUILD) && cpack

# The script builds the package with make package itself.
test-package: $(SETUP_STAMP)
	tests/package/fresh_system_test.sh

assets: build
	./$(BUILD)/zorvants-assetgen assets
	./$(BUILD)/zorvants-mapgen assets
	./$(BUILD)/zorvants-assetgen --icons packaging/icons
