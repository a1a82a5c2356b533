# Thin wrapper around CMake. `make run` and `make test` set up everything they need.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench asan fuzz soak build configure deps clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The editor and the window module it loads; the test suite is left unbuilt.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target veldine
	$(BUILD)/veldine

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELDINE_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/veldine_bench
	bench/compare $(BUILD)

asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDINE_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The PCX loader's libFuzzer target, built with clang in its own tree; runs FUZZ_SECONDS on
# FUZZ_JOBS cores. Findings land in build-fuzz/artifacts, the grown corpus in build-fuzz/corpus.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1
fuzz:
	@scripts/install-deps --fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVELDINE_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target pcx_fuzz
	@mkdir -p build-fuzz/corpus build-fuzz/artifacts
	build-fuzz/pcx_fuzz -max_total_time=$(FUZZ_SECONDS) -fork=$(FUZZ_JOBS) -max_len=20000 -timeout=10 \
	  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus fuzz/corpus/pcx

# The random session of tests/soak under the sanitizers, long and with a fresh seed each time
# (SOAK_SEED=N repeats one).
SOAK_FRAMES ?= 200000
SOAK_SEED ?=
soak: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDINE_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS) --target veldine
	/usr/bin/python3 tests/soak/soak.py --binary build-asan/veldine --frames $(SOAK_FRAMES) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

clean:
	rm -rf $(BUILD) build-asan build-fuzz
