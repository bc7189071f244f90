# The two set-up commands: `make run` builds and starts the app, `make test`
# builds everything and runs every test. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps test-deps build run test bench fuzz tsan asan clean

all: build

# `run` installs what building and running the program need; everything
# else (tests, fuzzers, benchmarks) installs the test tools too.
deps:
	@scripts/install-deps.sh run
test-deps:
	@scripts/install-deps.sh test

# Everything, tests and benchmarks included. The front end is built by
# CMake (it takes the build's server URL).
build: test-deps
	cmake -S . -B $(BUILD) -G Ninja -DTAVLORA_BUILD_TESTS=ON -DTAVLORA_BUILD_BENCH=ON \
	  -DTAVLORA_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD) -j $(JOBS)

# Just the program. A build folder made here leaves the tests and benchmarks
# out, so that the run set is all it needs; one made by `make build` is
# used as it is.
run: deps
	test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -G Ninja \
	  -DTAVLORA_BUILD_TESTS=OFF -DTAVLORA_BUILD_BENCH=OFF
	cmake --build $(BUILD) --target tavlora -j $(JOBS)
	$(BUILD)/tavlora

# Every test: unit and end-to-end, then the Windows side's under Wine, a
# short run of each fuzzer, the display-free tests again, built without the
# app and under ThreadSanitizer, and every test again, built with
# AddressSanitizer, LeakSanitizer and UBSan.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory windows
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(SMOKE_FUZZ_SECONDS)
	$(MAKE) --no-print-directory tsan
	$(MAKE) --no-print-directory asan

# The Windows side (cmake/WindowsPieces.cmake), built with MinGW-w64; its
# tests run under Wine, in a private X server.
WINDOWS_BUILD ?= build-windows
.PHONY: windows windows-clean
windows: test-deps
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DTAVLORA_WARNINGS_AS_ERRORS=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
clean: windows-clean
windows-clean:
	rm -rf $(WINDOWS_BUILD)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	scripts/run-benchmarks.sh $(BUILD)

# Hardening. `fuzz`: every libFuzzer target (clang; ASan, UBSan) for
# FUZZ_SECONDS each. `tsan`: the display-free build (-DTAVLORA_BUILD_APP=OFF)
# and its tests under ThreadSanitizer. `asan`: the whole build under
# AddressSanitizer, LeakSanitizer and UBSan, and every test of it, the
# end-to-end ones with the program (and the window tests in their own
# process) under them; leaks are suppressed only inside system libraries
# (tests/sanitizers/leaks.supp).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 10
SMOKE_FUZZ_SECONDS ?= 3
# clang 14 cannot emit UBSan's function check in coverage-instrumented
# coroutines, so that one check is off.
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function \
  -fno-sanitize-recover=undefined
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
# The e2e harness hands these on to the program it starts. Stacks are
# unwound in full through the system libraries (built without frame
# pointers), so that a leak is told apart by where it was made. One test
# runs under faketime, whose library is preloaded ahead of ASan's.
ASAN_ENV = \
  ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/leaks.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1

fuzz: test-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTAVLORA_BUILD_APP=OFF \
	  -DTAVLORA_BUILD_TESTS=OFF -DTAVLORA_BUILD_BENCH=OFF -DTAVLORA_BUILD_FUZZERS=ON \
	  "-DCMAKE_C_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

tsan: test-deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DTAVLORA_BUILD_APP=OFF -DTAVLORA_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS)

asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DTAVLORA_BUILD_BENCH=OFF \
	  "-DCMAKE_C_FLAGS=$(ASAN_FLAGS)" "-DCMAKE_CXX_FLAGS=$(ASAN_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(ASAN_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(ASAN_BUILD) frontend/dist
