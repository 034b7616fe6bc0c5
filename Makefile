# Two commands do everything on a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the game
#   make test  installs what is missing, builds, runs every test
#   make install PREFIX=~/.local  installs both programs for one user (default /usr/local)
BUILD     ?= build
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=
# A compiler cache, when the machine has one, makes rebuilds in several checkouts cheap.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
LAUNCHER := -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif

.PHONY: all deps configure build run maskwright test install bench fuzz format clean

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DNUMBRA_SANITIZE=ON $(LAUNCHER) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run.sh $(BUILD)

# The region editor needs X11 (absolute placement, shaped windows); on Wayland it runs in XWayland.
maskwright: configure
	@cmake --build $(BUILD) -j $(JOBS) --target maskwright
	@QT_QPA_PLATFORM=xcb bash tools/run.sh $(BUILD) maskwright

test: build
	@bash tools/test.sh $(BUILD) $(JOBS)

# The installed programs: an optimised build without sanitizers in build-release/, installed
# under PREFIX (default /usr/local; ~/.local for a user of their own).
PREFIX ?= /usr/local
install: deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMBRA_BUILD_TESTS=OFF -DNUMBRA_BUILD_BENCH=OFF $(LAUNCHER) >/dev/null
	@cmake --build build-release -j $(JOBS)
	@cmake --install build-release --prefix $(patsubst ~%,$(HOME)%,$(PREFIX))

# Benchmarks need an optimised build without sanitizers.
bench: deps
	@bash tools/install-deps.sh qqwing
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMBRA_BUILD_TESTS=OFF $(LAUNCHER) >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bash bench/run.sh build-bench

# libFuzzer targets of the PE resource reader, the DIB decoder, the settings file's text format,
# the own-puzzle list file, the game file, the hall-of-fame value and the region project file with
# its mask (clang, ASan, UBSan).
FUZZ_TARGETS := pe_fuzzer dib_fuzzer registry_text_fuzzer own_list_fuzzer game_file_fuzzer \
                hall_of_fame_fuzzer rgnprj_fuzzer
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DNUMBRA_FUZZ=ON -DNUMBRA_BUILD_GUI=OFF -DNUMBRA_BUILD_TESTS=OFF -DNUMBRA_BUILD_BENCH=OFF $(LAUNCHER) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@echo "Fuzz targets in build-fuzz/bin: $(FUZZ_TARGETS). New inputs go to"
	@echo "the first folder; the committed seeds stay as they are:"
	@echo "  mkdir -p build-fuzz/corpus/pe build-fuzz/corpus/dib build-fuzz/corpus/registry build-fuzz/corpus/own_list"
	@echo "  mkdir -p build-fuzz/corpus/game_file build-fuzz/corpus/hall_of_fame build-fuzz/corpus/rgnprj"
	@echo "  build-fuzz/bin/pe_fuzzer  build-fuzz/corpus/pe  tests/fuzz/corpus/pe  -max_len=65536 -max_total_time=600"
	@echo "  build-fuzz/bin/dib_fuzzer build-fuzz/corpus/dib tests/fuzz/corpus/dib -max_len=65536 -max_total_time=600"
	@echo "  build-fuzz/bin/registry_text_fuzzer build-fuzz/corpus/registry tests/fuzz/corpus/registry -max_len=65536 -max_total_time=600"
	@echo "  build-fuzz/bin/own_list_fuzzer build-fuzz/corpus/own_list tests/fuzz/corpus/own_list -max_total_time=600"
	@echo "  build-fuzz/bin/game_file_fuzzer build-fuzz/corpus/game_file tests/fuzz/corpus/game_file -max_total_time=600"
	@echo "  build-fuzz/bin/hall_of_fame_fuzzer build-fuzz/corpus/hall_of_fame tests/fuzz/corpus/hall_of_fame -max_total_time=600"
	@echo "  build-fuzz/bin/rgnprj_fuzzer build-fuzz/corpus/rgnprj tests/fuzz/corpus/rgnprj -max_len=65536 -timeout=10 -max_total_time=600"
	@echo "A crash leaves crash-<hash> in the current folder; replay it with <fuzzer> crash-<hash>."

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-bench build-fuzz build-release
