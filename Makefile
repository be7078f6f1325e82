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

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 180
SANITIZE_BUILD ?= build-asan

.PHONY: all build demo test bench package screenshots clean fuzz test-sanitized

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

# Every fuzz target under libFuzzer for FUZZ_SECONDS, side by side (clang).
fuzz: BUILD = $(FUZZ_BUILD)
fuzz:
	@scripts/install-deps fuzz
	@$(configure_tests) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNAMEPIK_FUZZ=ON
	cmake --build $(BUILD) --target fuzz_targets -j $(JOBS)
	@scripts/run-fuzz $(BUILD) $(FUZZ_SECONDS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the test it comes from.
test-sanitized: BUILD = $(SANITIZE_BUILD)
test-sanitized:
	@scripts/install-deps test
	@$(configure_tests) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAMEPIK_SANITIZE=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target package >/dev/null
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
