# Two commands matter: `make run` starts the game, `make test` runs every test.
# Both install the Debian packages first (quick when they are present) and build in build/debug.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR := $(if $(CI),ON,OFF)
BIN := build/debug/app/fistline

.PHONY: deps configure build run test asan bench clean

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
	@cmake --preset asan -DFISTLINE_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
