# Two entry points for a fresh Debian 12 machine:
#   make run   installs what is missing, builds everything and starts Tolvex
#   make test  installs what is missing, builds everything and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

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
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/tolvex-bench ../shared/corpus/long-120.fountain

clean:
	rm -rf $(BUILD)
