# Thin front over CMake. `make run` and `make test` install missing Debian
# packages first, so both work on a fresh machine.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
WORKSPACE ?= $(abspath $(BUILD))/demo-workspace

.PHONY: all deps configure build demo run test bench format clean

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
	  $(BUILD)/src/tools/tesselux-make-demo "$(WORKSPACE)" $(PHOTOS); \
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

bench: build
	$(BUILD)/bench/tesselux_bench

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
