# Thin entry points; the work lives in scripts/.
.PHONY: all setup build run test bench fuzz package clean

all: build

setup:
	@scripts/bootstrap

build: setup
	@scripts/build

run: build
	@scripts/run

test: build
	@scripts/test

bench: build
	@scripts/bench

fuzz: build
	@scripts/fuzz

clean:
	rm -rf build dist

package: build
	@scripts/package
