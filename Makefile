# Two entry points for a fresh Debian 12 machine:
#   make run   installs what is missing, builds everything and starts Tolvex
#   make test  installs what is missing, builds everything and runs every test
# and one to put Tolvex on the machine (DESTDIR stages it for a package instead):
#   make install [PREFIX=/usr/local] [DESTDIR=...]
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS = fountain_importer fdx_importer highland_importer package_reader recovery_copy review_pdf_importer asset_manifest \
          package_from_disk lm_reply http_exchange single_instance_message
CORPUS_DIR ?= ../shared/corpus

TSAN_BUILD ?= build-tsan
# Tests that start a child run of the test program. Qt starts a child with a clone that shares the
# parent's memory until it execs, which the sanitizer does not see: the child's calls into the
# sanitizer's runtime write over its record of the parent's main thread, and from then on every
# read by a helper thread of what that thread wrote is reported as a race. They run in a process
# of their own, after the others.
TSAN_OWN_PROCESS = PaginationFontSets.*

.PHONY: deps configure build run test install bench fuzz tsan clean

deps:
	bash scripts/setup-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/src/app/tolvex ]; then \
	  $(BUILD)/src/app/tolvex; \
	else \
	  echo "Built the engines, tools and tests; the application window is not part of this build yet."; \
	fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j $(JOBS)

# Installs the program, its launcher entry, file kinds and icon under PREFIX. Installed for real
# (no DESTDIR), the desktop's MIME, launcher and icon caches are brought up to date so that the
# file manager knows the new kinds at once; a staged install leaves that to the package.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	@if [ -z "$(DESTDIR)" ]; then \
	  update-mime-database "$(PREFIX)/share/mime"; \
	  update-desktop-database -q "$(PREFIX)/share/applications"; \
	  if command -v gtk-update-icon-cache >/dev/null; then \
	    gtk-update-icon-cache -q -f -t "$(PREFIX)/share/icons/hicolor" || true; \
	  fi; \
	fi

bench: build
	$(BUILD)/bench/tolvex-bench ../shared/corpus/long-120.fountain

# Builds the libFuzzer targets of every reader of outside bytes with clang, ASan and UBSan in $(FUZZ_BUILD) (apart from
# the normal build) and runs each for $(FUZZ_SECONDS) seconds, seeded from fuzz/seeds and the corpus.
fuzz:
	bash scripts/setup-fuzz-deps.sh
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTOLVEX_FUZZ=ON -DTOLVEX_BUILD_TESTS=OFF -DTOLVEX_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target tolvex_fuzz_targets
	set -e; for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	  seeds="fuzz/seeds/$$f"; \
	  case $$f in \
	    fountain_importer) [ -d $(CORPUS_DIR)/fountain ] && seeds="$$seeds $(CORPUS_DIR)/fountain" ;; \
	    fdx_importer) [ -d $(CORPUS_DIR)/fdx ] && seeds="$$seeds $(CORPUS_DIR)/fdx" ;; \
	  esac; \
	  dict=""; [ -f fuzz/$$f.dict ] && dict="-dict=fuzz/$$f.dict"; \
	  echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/ $$dict $(FUZZ_BUILD)/corpus/$$f $$seeds; \
	done

# Builds the core tests with ThreadSanitizer in $(TSAN_BUILD) (apart from the normal build) and runs them: the
# parse and the pages share their work with helper threads there. GCC's sanitizer runtime is a shared library,
# so the tests can still put their own allocator in place (to make the helpers run out of memory); clang's is
# linked in whole and brings its own. Any report fails the run.
tsan:
	CC=gcc CXX=g++ cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTOLVEX_TSAN=ON -DTOLVEX_BUILD_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target core_tests
	cd $(TSAN_BUILD) && export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TSAN_OPTIONS="second_deadlock_stack=1" && \
	  tests/core/core_tests --gtest_filter='-$(TSAN_OWN_PROCESS)' && \
	  tests/core/core_tests --gtest_filter='$(TSAN_OWN_PROCESS)'

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
