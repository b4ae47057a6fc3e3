# make run        build the generator and start it in play/ on the shipped data
# make test       build everything and run every test (under CI=true also the
#                 AddressSanitizer + UndefinedBehaviorSanitizer build)
# make test-asan  only the sanitizer build and its tests
#
# Nothing here ever deletes play/VRTLCHAR.TXT, the saved characters.

BUILD      ?= build
ASAN_BUILD ?= build-asan
PLAY       ?= play
ARGS       ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test test-asan build packages packages-test

packages:
	@.ci/packages.sh build

packages-test:
	@.ci/packages.sh test

build: packages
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
	cd $(PLAY) && ../$(BUILD)/vortelgen-fast $(ARGS)

test: packages-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTEL_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	@if cmake --build $(BUILD) --target help | grep -q '^game_data:'; then \
	  cmake --build $(BUILD) --target game_data; fi
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ "$(CI)" = "true" ]; then $(MAKE) --no-print-directory test-asan; fi

test-asan: packages-test
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DVORTEL_WERROR=ON -DVORTEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@if cmake --build $(ASAN_BUILD) --target help | grep -q '^game_data:'; then \
	  cmake --build $(ASAN_BUILD) --target game_data; fi
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
