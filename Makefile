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

# What the user typed, for install-deps to name in what it says.
typed = make$(if $(MAKECMDGOALS), $(MAKECMDGOALS))
deps = scripts/install-deps

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 180
SANITIZE_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
I386_BUILD ?= build-i386
# i686-linux-gnu (g++) or i686-linux-gnu-clang (clang), in cmake/toolchains/.
I386_TOOLCHAIN ?= i686-linux-gnu
# make cross-test: each builds in build-ARCH with cmake/toolchains/, and the
# suite runs under qemu-user.
CROSS_ARCHES ?= s390x arm64
toolchain_s390x = s390x-linux-gnu
toolchain_arm64 = aarch64-linux-gnu

# The whole suite in build folder $(1), configured with $(2): built, the
# package made, every test run.
define suite
	@$(configure_tests) $(2)
	cmake --build $(1) -j $(JOBS)
	cmake --build $(1) --target package >/dev/null
	ctest --test-dir $(1) --output-on-failure -j $(JOBS)
endef

.PHONY: all build demo test bench package screenshots clean fuzz test-sanitized test-clang test-i386 cross-test repro

all: build

build:
	@$(deps) build "$(typed)"
	@$(configure_program)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)

# The package is made too, so the test that installs it has one to unpack.
test:
	@$(deps) test "$(typed)"
	$(call suite,$(BUILD))

# The same suite built by clang, and for i386 (32-bit, run natively).
test-clang: BUILD = $(CLANG_BUILD)
test-clang:
	@$(deps) test-clang "$(typed)"
	$(call suite,$(BUILD),-DCMAKE_CXX_COMPILER=clang++)

test-i386: BUILD = $(I386_BUILD)
test-i386:
	@$(deps) $(if $(findstring clang,$(I386_TOOLCHAIN)),test-i386-clang,test-i386) "$(typed)"
	$(call suite,$(BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$(I386_TOOLCHAIN).cmake)

# Cross builds whose suite runs under qemu-user, one architecture after
# the other.
cross-test:
	@CROSS_ARCHES="$(CROSS_ARCHES)" $(deps) cross-test "$(typed)"
	@set -e; for arch in $(CROSS_ARCHES); do \
	  $(MAKE) --no-print-directory cross-test-one ARCH=$$arch BUILD=build-$$arch; done

cross-test-one:
	$(call suite,$(BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$(toolchain_$(ARCH)).cmake)

# Two package builds of the last commit in two folders give the same .deb,
# which hardening-check and lintian then look at.
repro:
	@$(deps) repro "$(typed)"
	@scripts/check-reproducible $(JOBS)

bench:
	@$(deps) bench "$(typed)"
	@$(configure_program)
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@scripts/run-benchmarks $(BUILD)

package:
	@$(deps) package "$(typed)"
	@$(configure_program)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target package

screenshots:
	@$(deps) screenshots "$(typed)"
	@$(configure_tests)
	cmake --build $(BUILD) --target screenshots -j $(JOBS)

# Every fuzz target under libFuzzer for FUZZ_SECONDS, side by side (clang).
fuzz: BUILD = $(FUZZ_BUILD)
fuzz:
	@$(deps) fuzz "$(typed)"
	@$(configure_tests) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNAMEPIK_FUZZ=ON
	cmake --build $(BUILD) --target fuzz_targets -j $(JOBS)
	@scripts/run-fuzz $(BUILD) $(FUZZ_SECONDS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the test it comes from.
test-sanitized: BUILD = $(SANITIZE_BUILD)
test-sanitized:
	@$(deps) test "$(typed)"
	@$(configure_tests) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAMEPIK_SANITIZE=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target package >/dev/null
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD) $(CLANG_BUILD) $(I386_BUILD) $(addprefix build-,$(CROSS_ARCHES))
