# The commands of the README: `make run`, `make test`, `make package` and the optional `make bench`.
# Each installs what is missing, builds what changed and does its job.
BUILD := build/release
FUZZ_BUILD := build/fuzz
JOBS := $(shell nproc)

.PHONY: run test package bench

run:
	scripts/setup.sh
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target tarkonya
	./$(BUILD)/tarkonya

test:
	scripts/setup.sh --test
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTARKONYA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARKONYA_TESTS=ON -DTARKONYA_FUZZ_DIR=$(CURDIR)/$(FUZZ_BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD)/tarkonya_<version>_amd64.deb: only the game and its documents are built.
# Its files are dated SOURCE_DATE_EPOCH, the last commit's time unless set, and its modes do not follow
# the umask, so one commit packs the same whoever packs it.
package:
	scripts/setup.sh --package
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target tarkonya compressed_docs
	packaging/pack.sh $(BUILD)

# The frame-budget report: Release build, pinned to one core, ends with a table of figures and targets;
# then the whole game under Xvfb on classic SDL and on sdl12-compat (those of them the system has),
# set against the floor program, with a table of its own.
# Run from the project root, where the fonts are. `make test` builds it but never runs it.
bench:
	scripts/setup.sh --test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARKONYA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks tarkonya tarkonya_floor e2e_probe
	./$(BUILD)/benchmarks
	scripts/fetch-sdl12-compat.sh $(BUILD)/sdl12-compat-runtime --runtime || [ $$? -eq 77 ]
	TARKONYA_E2E_PROBE=$(CURDIR)/$(BUILD)/e2e_probe bench/wholeGame.sh $(BUILD)/tarkonya $(BUILD)/tarkonya_floor $(CURDIR) \
	  $(BUILD)/sdl12-compat-runtime/root
