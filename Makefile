# Two commands matter: `make run` starts the game, `make test` runs every test.
# Both install the Debian packages first (quick when they are present) and build in build/debug.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR := $(if $(CI),ON,OFF)
BIN := build/debug/app/fistline

# Configures, builds and tests one preset.
define preset_test
	@cmake --preset $(1) -DFISTLINE_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset $(1) -j $(JOBS)
	@ctest --preset $(1) -j $(JOBS)
endef

.PHONY: deps configure build run test asan release-test arm64-deps arm64-test clang-test cross-cpu-check bench clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset debug -DFISTLINE_WERROR=$(WERROR) > /dev/null

build: configure
	@cmake --build --preset debug -j $(JOBS)

# With a display the game opens its window; without one the autopilot plays a few levels headless and
# prints its summary line.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then $(BIN); \
	else echo "fistline: no display, the autopilot plays 5 levels"; $(BIN) --headless --autoplay --levels 5; fi

test: build
	@ctest --preset debug -j $(JOBS)

asan: deps
	$(call preset_test,asan)

# The release build (development keys left out) and its suite: build/release/app/fistline.
release-test: deps
	$(call preset_test,release)

arm64-deps: deps
	@bash scripts/install-deps-arm64

# Cross-built for arm64; ctest runs every test through qemu. The tests that start the program through /bin/sh
# need the kernel to run arm64 programs (binfmt_misc); where it refused, they are skipped and named.
ARM64_NO_EXEC_TESTS := ^(HeadlessRun|Autoplay)\.|^window_test$$
arm64-test: arm64-deps
	@cmake --preset arm64 -DFISTLINE_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset arm64 -j $(JOBS)
	@if [ -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then ctest --preset arm64 -j $(JOBS); \
	else echo "arm64: no binfmt_misc registration for qemu: skipping the tests that start the program ($(ARM64_NO_EXEC_TESTS))"; \
	ctest --preset arm64 -j $(JOBS) -E '$(ARM64_NO_EXEC_TESTS)'; fi

# clang 14 with libc++ 14, the Android NDK's pair.
clang-test: deps
	$(call preset_test,clang)

# A seeded autoplay gives the same summary, event log and save file on x86-64 (debug, release) and arm64.
cross-cpu-check:
	@bash tests/e2e/same_run_on_every_cpu.sh --seed 3 --levels 3 build/debug/app/fistline \
	  build/release/app/fistline build/arm64/app/fistline

bench: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
