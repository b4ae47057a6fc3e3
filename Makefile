# make run        build the generator and start it in play/ on the shipped data
# make test       build everything and run every test (under CI=true also the
#                 AddressSanitizer + UndefinedBehaviorSanitizer build and the
#                 web site's tests)
# make test-asan  only the sanitizer build and its tests
# make web        build the generator as a static web site in build-web/site/
#                 (Emscripten); make serve serves it on http://127.0.0.1:8000/
# make test-web   the web site's tests in headless Chromium
#
# Nothing here ever deletes play/VRTLCHAR.TXT, the saved characters.

BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
PORT       ?= 8000
PLAY       ?= play
ARGS       ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test test-asan build web serve test-web

# The system packages are checked (and, as root, installed) before anything
# else; a missing one stops make with one line naming what to install.
.DEFAULT_GOAL := build
GOALS := $(or $(MAKECMDGOALS),build)
ifneq ($(filter test-web,$(GOALS)),)
  PACKAGE_PROBLEM := $(shell .ci/packages.sh test-web)
else ifeq ($(CI)$(filter test,$(GOALS)),truetest)
  PACKAGE_PROBLEM := $(shell .ci/packages.sh test-web)
else ifneq ($(filter test test-asan,$(GOALS)),)
  PACKAGE_PROBLEM := $(shell .ci/packages.sh test)
else ifneq ($(filter web serve,$(GOALS)),)
  PACKAGE_PROBLEM := $(shell .ci/packages.sh web)
else ifneq ($(filter run build,$(GOALS)),)
  PACKAGE_PROBLEM := $(shell .ci/packages.sh build)
endif
ifneq ($(PACKAGE_PROBLEM),)
  $(error $(PACKAGE_PROBLEM))
endif

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)
	@if cmake --build $(BUILD) --target help | grep -q '^game_data:'; then \
	  cmake --build $(BUILD) --target game_data; fi

run: build
	@mkdir -p $(PLAY)
	@if [ -d $(BUILD)/gamedata ]; then \
	  for f in $(BUILD)/gamedata/*; do \
	    case "$$(basename "$$f")" in VRTLCHAR.TXT) ;; *) cp -f "$$f" $(PLAY)/ ;; esac; \
	  done; \
	fi
	@# Ctrl-C is an ordinary way to leave the generator, not a failed make.
	@cd $(PLAY) && ../$(BUILD)/vortelgen-fast $(ARGS) || { s=$$?; [ $$s -eq 130 ] || exit $$s; }

test:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTEL_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	@if cmake --build $(BUILD) --target help | grep -q '^game_data:'; then \
	  cmake --build $(BUILD) --target game_data; fi
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ "$(CI)" = "true" ]; then $(MAKE) --no-print-directory test-asan && \
	  $(MAKE) --no-print-directory test-web; fi

test-asan:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DVORTEL_WERROR=ON -DVORTEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@if cmake --build $(ASAN_BUILD) --target help | grep -q '^game_data:'; then \
	  cmake --build $(ASAN_BUILD) --target game_data; fi
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Emscripten's optimizer finds Debian's acorn only through NODE_PATH when
# the Node on the PATH is not Debian's own.
web: build
	NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DVORTEL_GAMEDATA=$(abspath $(BUILD))/gamedata
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "vortelgen: http://127.0.0.1:$(PORT)/ (Ctrl-C stops the server)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(PORT) || \
	  { s=$$?; [ $$s -eq 130 ] || exit $$s; }

test-web: web
	cd tests/web && VORTEL_BUILD_DIR=$(abspath $(BUILD)) VORTEL_SITE_DIR=$(abspath $(WEB_BUILD))/site \
	  /usr/bin/python3 -B -m unittest -v
