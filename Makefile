# The two commands of the README. Both install what is missing first.
.PHONY: run game test asan bench fuzz deps format

JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

deps:
	@tools/install-deps

# The optimised game, built.
game: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target torvane

run: game
	./build/release/app/torvane $(ARGS)

test: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# Every fuzz target for FUZZ_SECONDS each (leaks checked), one after the other; see tools/fuzz.
FUZZ_SECONDS ?= 120
fuzz: deps
	tools/fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@bench/run build/release

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
