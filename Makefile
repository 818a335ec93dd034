# Thin front over CMake. `make run` and `make test` install missing Debian
# packages first, so both work on a fresh machine.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
WORKSPACE ?= $(abspath $(BUILD))/demo-workspace

.PHONY: all deps configure build demo demo-clip run test sanitize-test tsan-test fuzz fuzz-build bench format clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

# The demo workspace is made once, from the photographs of Debian's wallpaper
# packages; an existing one (and the operator's own workspace) is left alone:
# delete build/demo-workspace to have it made anew. The first three give the
# source pictures, the others the library.
NATURE = /usr/share/backgrounds/mate/nature
PLASMA = /usr/share/wallpapers
PHOTOS = $(NATURE)/LadyBird.jpg $(NATURE)/YellowFlower.jpg $(NATURE)/FreshFlower.jpg \
         $(NATURE)/*.jpg /usr/share/backgrounds/*.jpg /usr/share/backgrounds/*.png \
         $(PLASMA)/*/contents/images/1920x1080.jpg $(PLASMA)/ColorfulCups/contents/images/*.jpg
demo: build
	@bash scripts/install-deps demo
	@if [ ! -f "$(WORKSPACE)/Settings/Tesselux.ini" ]; then \
	  $(BUILD)/src/tools/tesselux-make-demo "$(WORKSPACE)" $(PHOTOS) && \
	  $(MAKE) --no-print-directory demo-clip; \
	fi

# A six-second interlude clip: a slow zoom over the first demo still.
demo-clip:
	@if command -v ffmpeg >/dev/null && [ ! -f "$(WORKSPACE)/Commercials/Clip.avi" ]; then \
	  ffmpeg -nostdin -loglevel error -y -loop 1 -i "$(WORKSPACE)/Commercials/Still_1.jpg" \
	    -vf "zoompan=z='min(zoom+0.002,1.3)':d=150:s=1280x720:fps=25" -frames:v 150 \
	    -c:v mpeg4 -q:v 3 "$(WORKSPACE)/Commercials/Clip.avi"; \
	fi

# Without a display (a server, CI) the console runs inside a virtual X server.
run: demo
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  TESSELUX_WORKSPACE="$(WORKSPACE)" $(BUILD)/src/app/tesselux; \
	else \
	  echo "No display found: running under xvfb-run"; \
	  TESSELUX_WORKSPACE="$(WORKSPACE)" xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/src/app/tesselux; \
	fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2

# The whole project again with AddressSanitizer and UndefinedBehaviorSanitizer
# (Debug), every test run there with leak detection. The objects carry
# link-time code as well, and the program is linked with link-time
# optimisation, which compares every class across it: two different classes of
# one name fail the build (-Werror=odr). The test programs link the ordinary
# code, which keeps their links quick. Global variables defined twice are
# caught at start-up (detect_odr_violation=2).
SAN_BUILD ?= build-sanitize
SAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined \
            -fno-omit-frame-pointer
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=2:strict_init_order=1:abort_on_error=0 \
          LSAN_OPTIONS=suppressions=$(abspath .ci/lsan.supp):print_suppressions=0 \
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize-test: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSELUX_BUILD_BENCH=OFF \
	  -DTESSELUX_ODR_CHECK=ON -DCMAKE_CXX_FLAGS="$(SAN_FLAGS) -flto=auto -ffat-lto-objects -Werror=odr" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SAN_FLAGS)"
	cmake --build $(SAN_BUILD)
	cd $(SAN_BUILD) && $(SAN_ENV) QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure --timeout 1200 -j2

# The core libraries and the test programs that run it on real threads, again
# with ThreadSanitizer (its own build folder): the worker tests (the live
# cycle on QtBackgroundWork's workers, with a Qt event loop) and the engine
# tests (ParallelFor's threads). A worker that touches the interface thread's
# state (the event log, the console's controls) is reported and fails the
# run. Qt and OpenCV are not built with ThreadSanitizer: the C library calls
# they make are not checked (ignore_noninstrumented_modules), since the locks
# that order them are unseen; every access of our own code is checked.
# .ci/tsan.supp names what else a library does by design, with the reason.
TSAN_BUILD ?= build-tsan
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer
TSAN_TESTS = tests/workers/tesselux_worker_tests tests/engine/tesselux_engine_tests
TSAN_ENV = TSAN_OPTIONS=suppressions=$(abspath .ci/tsan.supp):ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1
tsan-test: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELUX_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(TSAN_FLAGS)"
	cmake --build $(TSAN_BUILD) --target $(notdir $(TSAN_TESTS))
	@for test in $(TSAN_TESTS); do \
	  echo "== $$test"; \
	  $(TSAN_ENV) QT_QPA_PLATFORM=offscreen timeout 1200 $(TSAN_BUILD)/$$test || exit 1; \
	done

# libFuzzer targets for the readers of outside input, each run for
# FUZZ_SECONDS (one after another); findings land in $(FUZZ_BUILD)/findings.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS = FuzzIniFile FuzzLanguageFile FuzzLibraryCache FuzzJpegProbe
FUZZ_FLAGS = -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
             -fno-sanitize-recover=undefined -Isrc -I/usr/include/opencv4
FUZZ_OPENCV = -lopencv_core -lopencv_imgproc -lopencv_imgcodecs
FUZZ_INI = src/config/settings/IniFile.cpp src/config/settings/TextFile.cpp
FUZZ_SOURCES_FuzzIniFile = $(FUZZ_INI)
FUZZ_SOURCES_FuzzLanguageFile = $(FUZZ_INI) src/config/texts/InterfaceTexts.cpp src/config/texts/BuiltInEnglish.cpp
FUZZ_SOURCES_FuzzLibraryCache = src/engine/library/LibraryCache.cpp src/engine/library/LibraryRecords.cpp \
  src/engine/library/SafeWrite.cpp src/common/Rounding.cpp src/common/SortWithCompanion.cpp
FUZZ_SOURCES_FuzzJpegProbe = src/engine/library/JpegFile.cpp
fuzz-build: $(FUZZ_TARGETS:%=$(FUZZ_BUILD)/%)

.SECONDEXPANSION:
$(FUZZ_BUILD)/%: fuzz/%.cpp $$(FUZZ_SOURCES_$$*)
	@bash scripts/install-deps fuzz
	@mkdir -p $(FUZZ_BUILD)
	clang++ $(FUZZ_FLAGS) $^ $(FUZZ_OPENCV) -o $@

fuzz: fuzz-build
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target $(FUZZ_BUILD)/findings/$$target; \
	  echo "== $$target, $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=2048 \
	    -max_len=65536 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/findings/$$target/ \
	    $(FUZZ_BUILD)/corpus/$$target fuzz/seeds/$$target \
	    2>&1 | tee $(FUZZ_BUILD)/$$target.log | grep -E '^(==|INFO: Done|stat::|#[0-9]+ +DONE)|ERROR|SUMMARY' \
	    || true; \
	done
	@echo "Findings (crashes, hangs) in $(FUZZ_BUILD)/findings:"; find $(FUZZ_BUILD)/findings -type f

bench: build
	$(BUILD)/bench/tesselux_bench

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
