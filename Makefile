# The two commands a new user types: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The generator is chosen when the build folder is first made, after the
# packages are in: Ninja when it is installed.
first_time = test -f $(BUILD)/CMakeCache.txt ||
configure = cmake -S . -B $(BUILD) --log-level=WARNING -DCMAKE_BUILD_TYPE=Release \
	$$($(first_time) ! command -v ninja >/dev/null || echo -G Ninja)
# The tests need their libraries and make warnings errors; whoever only
# builds needs neither. A build folder keeps what it was last given.
configure_tests = $(configure) -DBUILD_TESTING=ON -DNAMEPIK_WERROR=ON
configure_program = $(configure) $$($(first_time) echo -DBUILD_TESTING=OFF)

.PHONY: all build demo test bench package screenshots clean

all: build

build:
	@scripts/install-deps build
	@$(configure_program)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)

# The package is made too, so the test that installs it has one to unpack.
test:
	@scripts/install-deps test
	@$(configure_tests)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target package >/dev/null
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps bench
	@$(configure_program)
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@scripts/run-benchmarks $(BUILD)

package:
	@scripts/install-deps package
	@$(configure_program)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target package

screenshots:
	@scripts/install-deps screenshots
	@$(configure_tests)
	cmake --build $(BUILD) --target screenshots -j $(JOBS)

clean:
	rm -rf $(BUILD)
