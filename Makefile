# vortelgen: `make help` lists the targets.
#
# Nothing here ever deletes or overwrites a saved VRTLCHAR.TXT (play/VRTLCHAR.TXT
# after `make run`): `clean` removes only build folders and the files `make run`
# copied into play/, and refuses a build folder that holds a VRTLCHAR.TXT.

BUILD       ?= build
ASAN_BUILD  ?= build-asan
CLANG_BUILD ?= build-clang
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 60
DEB_BUILD   ?= build-deb
WEB_BUILD   ?= build-web
PORT        ?= 8000
PLAY        ?= play
ARGS        ?=
# GNU's lowercase prefix is taken too.
PREFIX      ?= $(or $(prefix),/usr/local)
DESTDIR     ?=
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
# What the last make install wrote: kept beside the sources, so that make
# uninstall works after make clean too.
INSTALL_RECORD ?= .install-record

# What `make run` copies into $(PLAY) besides the game data.
PLAY_DOCS   := readme.txt
DATA_FILES  := SKILLS.DAT SKILLSX.DAT CAREERS.DAT CAREERSX.DAT LANGS.DAT CLNYLIST.DAT EARTHNAT.DAT NAMES.DAT

.PHONY: help all build run install install-strip uninstall deb test check test-asan test-clang fuzz \
  fuzz-check fuzz-build web serve test-web clean distclean

.DEFAULT_GOAL := build

# The system packages a goal needs are checked before anything else; missing
# ones are installed with apt-get where that is allowed (saying so first),
# otherwise make stops with one line naming what to install.  A failed
# install stops make too.
GOALS := $(or $(MAKECMDGOALS),build)
PACKAGE_SETS :=
ifneq ($(filter run all build install install-strip,$(GOALS)),)
  PACKAGE_SETS += build
endif
ifneq ($(filter deb,$(GOALS)),)
  PACKAGE_SETS += build deb
endif
ifneq ($(filter test check test-asan,$(GOALS)),)
  PACKAGE_SETS += build test
endif
ifneq ($(filter test-clang,$(GOALS))$(and $(filter test check,$(GOALS)),$(filter true,$(CI))),)
  PACKAGE_SETS += clang
endif
ifneq ($(filter fuzz fuzz-check fuzz-build,$(GOALS))$(and $(filter test check,$(GOALS)),$(filter true,$(CI))),)
  PACKAGE_SETS += build fuzz
endif
ifneq ($(filter web serve,$(GOALS)),)
  PACKAGE_SETS += build web
endif
ifneq ($(filter test-web,$(GOALS))$(and $(filter test check,$(GOALS)),$(filter true,$(CI))),)
  PACKAGE_SETS += build test web browser
endif
ifneq ($(strip $(PACKAGE_SETS)),)
  PACKAGE_PROBLEM := $(shell .ci/packages.sh $(sort $(PACKAGE_SETS)) || echo "(.ci/packages.sh exited with status $$?)")
  ifneq ($(PACKAGE_PROBLEM),)
    $(error $(PACKAGE_PROBLEM))
  endif
endif

help:
	@echo 'make run         build the generator (no tests) and start it in $(PLAY)/'
	@echo '                 on the shipped data; options with ARGS="--seed 42"'
	@echo 'make build       configure and build $(BUILD)/ without tests (the default;'
	@echo '                 also make all)'
	@echo 'make install     build without tests and install under PREFIX=$(PREFIX)'
	@echo '                 (DESTDIR=... for a staging folder); make install-strip'
	@echo '                 installs the programs stripped'
	@echo 'make uninstall   remove what the last make install wrote, and the folders'
	@echo '                 it made once they are empty'
	@echo 'make deb         build the Debian package in $(DEB_BUILD)/'
	@echo 'make test        build everything and run every test (also make check);'
	@echo '                 under CI=true also'
	@echo '                 the sanitizer build, the clang build with clang-tidy'
	@echo '                 and the tests of the web site'
	@echo 'make test-asan   the AddressSanitizer + UndefinedBehaviorSanitizer build'
	@echo '                 in $(ASAN_BUILD)/ and its tests'
	@echo 'make test-clang  the clang++ build in $(CLANG_BUILD)/ (clang-tidy on the'
	@echo '                 sources, warnings as errors) and its unit tests'
	@echo 'make fuzz        build the fuzz targets (clang, libFuzzer, ASan, UBSan) in'
	@echo '                 $(FUZZ_BUILD)/ and run each for FUZZ_SECONDS=$(FUZZ_SECONDS) seconds'
	@echo 'make fuzz-check  each fuzz target over its seed corpus in fuzz/corpus/'
	@echo 'make web         the generator as a static web site in $(WEB_BUILD)/site/'
	@echo '                 (Emscripten)'
	@echo 'make serve       make web, then serve the site on http://127.0.0.1:$(PORT)/'
	@echo 'make test-web    the tests of the web site in headless Chromium'
	@echo 'make clean       remove the build folders and the data make run copied;'
	@echo '                 a saved VRTLCHAR.TXT is never touched'
	@echo 'make distclean   make clean, and the benchmark results too'

# The build, run and install builds leave the tests out: they need no test stack.
define build_no_tests
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(1)
	cmake --build $(BUILD) -j $(JOBS)
endef

build:
	$(call build_no_tests,)

all: build

run:
	$(call build_no_tests,)
	@mkdir -p $(PLAY)
	@for f in $(DATA_FILES); do cp -f $(BUILD)/gamedata/$$f $(PLAY)/; done
	@cp -f $(PLAY_DOCS) $(PLAY)/
	@# Ctrl-C is an ordinary way to leave the generator, not a failed make.
	@cd $(PLAY) && "$(abspath $(BUILD))/vortelgen-fast" $(ARGS) || { s=$$?; [ $$s -eq 130 ] || exit $$s; }

install install-strip:
	$(call build_no_tests,-DCMAKE_INSTALL_PREFIX="$(PREFIX)")
	DESTDIR="$(DESTDIR)" cmake -DBUILD="$(abspath $(BUILD))" -DRECORD="$(abspath $(INSTALL_RECORD))" \
	  -DSTRIP=$(if $(filter install-strip,$@),ON,OFF) -P packaging/install.cmake

uninstall:
	cmake -DMANIFEST="$(abspath $(INSTALL_RECORD))" -DDELETE_RECORD=ON -P packaging/uninstall.cmake

# Debian's compiler and linker flags (hardening included), the layout of a
# Debian game (/usr/games), and the copyright and changelog files.
deb:
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  -DCMAKE_INSTALL_PREFIX=/usr -DVORTEL_INSTALL_GAMESDIR=games -DVORTEL_DEBIAN=ON
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

test:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTEL_WERROR=ON -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ "$(CI)" = "true" ]; then $(MAKE) --no-print-directory test-asan test-clang fuzz-check test-web; fi

check: test

test-asan:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DVORTEL_WERROR=ON -DVORTEL_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test-clang:
	cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
	  -DVORTEL_WERROR=ON -DVORTEL_CLANG_TIDY=ON -DBUILD_TESTING=ON
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

# The fuzz targets: every file reader, the load of a data folder, the data
# tool's sources-to-files path and a whole scripted run (fuzz/).
fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTEL_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	.ci/fuzz.sh run $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-check: fuzz-build
	.ci/fuzz.sh check $(FUZZ_BUILD)

# The web site: the game data comes from the build above.  Emscripten's
# optimizer finds Debian's acorn only through NODE_PATH when the Node on the
# PATH is not Debian's own.
web:
	$(call build_no_tests,)
	NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DVORTEL_GAMEDATA="$(abspath $(BUILD))/gamedata"
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "vortelgen: http://127.0.0.1:$(PORT)/ (Ctrl-C stops the server)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(PORT) || \
	  { s=$$?; [ $$s -eq 130 ] || exit $$s; }

# The tests compare the page with the terminal program of $(BUILD)/.
test-web: web
	cd tests/web && VORTEL_BUILD_DIR="$(abspath $(BUILD))" \
	  VORTEL_SITE_DIR="$(abspath $(WEB_BUILD))/site" /usr/bin/python3 -B -m unittest -v

clean:
	@for d in $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) $(WEB_BUILD); do \
	  [ -d "$$d" ] || continue; \
	  if [ ! -f "$$d/CMakeCache.txt" ]; then \
	    echo "clean: $$d is not a build folder; left alone"; continue; fi; \
	  saved=$$(find "$$d" -name VRTLCHAR.TXT -print -quit); \
	  if [ -n "$$saved" ]; then \
	    echo "clean: $$d holds a saved character file ($$saved); left alone"; continue; fi; \
	  echo "rm -rf $$d"; rm -rf "$$d"; \
	done
	@if [ -d $(PLAY) ]; then \
	  for f in $(DATA_FILES) $(PLAY_DOCS); do rm -f "$(PLAY)/$$f"; done; \
	  rmdir $(PLAY) 2>/dev/null || echo "clean: kept $(PLAY)/ and what is left in it (saved characters)"; \
	fi

distclean: clean
	rm -rf bench/results
