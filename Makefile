# Thin wrapper around CMake. `make run` and `make test` set up everything they need.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench asan fuzz soak build configure deps clean install deb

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

# The program, its window module, manual page, desktop entry, icons and licence under PREFIX
# (DESTDIR: a staging directory the tree goes into, as a package build wants).
PREFIX ?= /usr/local
DESTDIR ?=
install: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target veldine veldine_window veldine_man
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# A Debian package built by the Debian tools from debian/ (dpkg-buildpackage, debhelper), from a
# copy of the tracked files in build-deb/, where the .deb lands.
deb: deps
	rm -rf build-deb && mkdir -p build-deb/veldine
	git ls-files -z | xargs -0 cp --parents -t build-deb/veldine
	cd build-deb/veldine && DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" dpkg-buildpackage -us -uc -b
	@ls build-deb/*.deb

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELDINE_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@start=$$(date +%s); $(BUILD)/veldine_bench && bench/compare $(BUILD) && \
	  echo "make bench: the benchmarks and the comparison took $$(( $$(date +%s) - start )) s (load average $$(cut -d' ' -f1-3 /proc/loadavg))"

asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDINE_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE package

# A libFuzzer target by name (FUZZ_TARGET, one of VELDINE_FUZZ_TARGETS in CMakeLists.txt: pcx, the
# PCX decoder; tmx, the TMX reader; png, the PNG decoder and the colour reduction; pcx_kinds, every
# PCX kind through the reduction; banks, the import into banks; map_files, a map with its .tsx and
# tileset picture; session, a session's files as --resume reads them; export_map, the export with a
# .BIN map), built with clang in its own tree; runs FUZZ_SECONDS on FUZZ_JOBS cores. Findings land in
# build-fuzz/artifacts (one that shows a fault goes to fuzz/findings/TARGET, which the test suite
# replays with the seeds), the grown corpus in build-fuzz/corpus-TARGET; the seeds are
# fuzz/corpus/TARGET (in git; fuzz/make_seeds.py writes any that are missing).
FUZZ_TARGET ?= pcx
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1
FUZZ_FLAGS_pcx = -max_len=20000
FUZZ_FLAGS_tmx = -max_len=65536 -dict=fuzz/tmx.dict
FUZZ_FLAGS_png = -max_len=20000
FUZZ_FLAGS_pcx_kinds = -max_len=20000
FUZZ_FLAGS_banks = -max_len=20000
FUZZ_FLAGS_map_files = -max_len=200000 -dict=fuzz/tmx.dict
FUZZ_FLAGS_session = -max_len=200000 -dict=fuzz/tmx.dict
FUZZ_FLAGS_export_map = -max_len=600000
fuzz:
	@scripts/install-deps --fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVELDINE_FUZZ=ON -DVELDINE_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGET)_fuzz
	@mkdir -p build-fuzz/corpus-$(FUZZ_TARGET) build-fuzz/artifacts
	@/usr/bin/python3 fuzz/make_seeds.py $(FUZZ_TARGET) fuzz/corpus/$(FUZZ_TARGET)
	build-fuzz/$(FUZZ_TARGET)_fuzz -max_total_time=$(FUZZ_SECONDS) -fork=$(FUZZ_JOBS) $(FUZZ_FLAGS_$(FUZZ_TARGET)) -timeout=10 \
	  -artifact_prefix=build-fuzz/artifacts/$(FUZZ_TARGET)- build-fuzz/corpus-$(FUZZ_TARGET) fuzz/corpus/$(FUZZ_TARGET)

# The random session of tests/soak under the sanitizers, long and with a fresh seed each time
# (SOAK_SEED=N repeats one).
SOAK_FRAMES ?= 200000
SOAK_SEED ?=
soak: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDINE_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS) --target veldine
	/usr/bin/python3 tests/soak/soak.py --binary build-asan/veldine --frames $(SOAK_FRAMES) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-deb
