# The two set-up commands: `make run` builds and starts the app, `make test`
# builds everything and runs every test. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench fuzz tsan clean

all: build

deps:
	@scripts/install-deps.sh

# The front end is built by CMake (it takes the build's server URL).
configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tavlora

# Every test: unit and end-to-end, then a short run of each fuzzer and the
# display-free tests again, built without the app and under ThreadSanitizer.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory windows
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(SMOKE_FUZZ_SECONDS)
	$(MAKE) --no-print-directory tsan

# The Windows side (cmake/WindowsPieces.cmake), built with MinGW-w64; its
# tests run under Wine, in a private X server.
WINDOWS_BUILD ?= build-windows
.PHONY: windows windows-clean
windows: deps
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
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
# and its tests under ThreadSanitizer.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 10
SMOKE_FUZZ_SECONDS ?= 3
# clang 14 cannot emit UBSan's function check in coverage-instrumented
# coroutines, so that one check is off.
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function \
  -fno-sanitize-recover=undefined
TSAN_BUILD ?= build-tsan

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTAVLORA_BUILD_APP=OFF \
	  -DTAVLORA_BUILD_TESTS=OFF -DTAVLORA_BUILD_BENCH=OFF -DTAVLORA_BUILD_FUZZERS=ON \
	  "-DCMAKE_C_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DTAVLORA_BUILD_APP=OFF -DTAVLORA_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) frontend/dist
