# Two commands do everything on a fresh Debian or Ubuntu machine: `make run` and `make test`.
BUILD_DIR ?= build
RELEASE_DIR ?= build-release
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)
# Where `make install` puts the program: the user's own prefix unless told otherwise.
PREFIX ?= $(HOME)/.local
WERROR ?= OFF
DEBUG_INFO ?= OFF
UNITY ?= ON
GENERATOR := -G Ninja

# Precompiled headers and ccache work together only with these relaxed checks.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
# On a miss ccache would preprocess each unit once more into a temporary file just to hash it; the
# dependency file the compiler writes anyway serves instead. On a busy disk that pass cost more
# than the compile.
export CCACHE_DEPEND ?= 1
export CCACHE_MAXSIZE ?= 5G
# Relative paths in the cache key, so that checkouts in other folders share one cache.
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: deps configure build run install test test-asan configure-asan build-asan-ci test-asan-ci bench screenshots \
  format clean

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTARNEL_WERROR=$(WERROR) \
	  -DTARNEL_DEBUG_INFO=$(DEBUG_INFO) -DTARNEL_UNITY_BUILD=$(UNITY) -DTARNEL_BUILD_BENCH=OFF

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps
	cmake -S . -B $(RELEASE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTARNEL_WERROR=$(WERROR) \
	  -DTARNEL_BUILD_TESTS=OFF -DTARNEL_BUILD_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target Tarnel
	$(RELEASE_DIR)/bin/Tarnel

# A release build of the program and App, installed with the icon and the desktop entry.
install: deps
	cmake -S . -B $(RELEASE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTARNEL_WERROR=$(WERROR) \
	  -DTARNEL_BUILD_TESTS=OFF -DTARNEL_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target Tarnel
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

configure-asan: deps
	cmake -S . -B $(ASAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTARNEL_WERROR=$(WERROR) \
	  -DTARNEL_SANITIZE=ON -DTARNEL_BUILD_BENCH=OFF

test-asan: configure-asan
	cmake --build $(ASAN_DIR) -j $(JOBS)
	$(ASAN_ENV) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# The sanitizers' quick part: the domain and presentation suites only, where memory and lifetime
# faults live (no end-to-end, real-bus or real-window tests). Too slow for CI (README, "Build budget").
build-asan-ci: configure-asan
	cmake --build $(ASAN_DIR) -j $(JOBS) --target tarnel_domain_tests tarnel_presentation_tests

test-asan-ci: build-asan-ci
	$(ASAN_ENV) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS) -L '^(domain|presentation)$$'

bench: deps
	cmake -S . -B $(RELEASE_DIR)-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTARNEL_WERROR=$(WERROR) \
	  -DTARNEL_BUILD_TESTS=OFF -DTARNEL_BUILD_BENCH=ON
	cmake --build $(RELEASE_DIR)-bench -j $(JOBS) --target benchmarks
	@for b in $(RELEASE_DIR)-bench/bench/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

# The gallery of shared widgets in every look, both languages and two scales, as PNG files.
screenshots: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tarnel_screenshots
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/tarnel_screenshots $(BUILD_DIR)/screenshots

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR) $(RELEASE_DIR)-bench $(ASAN_DIR)
