#!/usr/bin/env bash
# Installs the build packages that are missing (when run as root), configures and builds.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments]
# With SETUP_TARGETS set (for example SETUP_TARGETS=windemo) only those targets and what they
# need are built, and only the packages that building the programs needs are installed; a
# build folder configured first that way leaves the tests and benchmarks out until a full setup.
# Otherwise everything: programs, tests, benchmarks and fixtures, with the packages they need.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true

# What building and running the programs needs.
program_packages=(g++ cmake make pkg-config libncurses-dev ncurses-term libcups2-dev)
# What the tests, the benchmarks and the package's checks need besides.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux libexpat1-dev nlohmann-json3-dev cups-daemon
               cups-client groff-base man-db dpkg-dev file lintian)
options=()
if [ -n "${SETUP_TARGETS:-}" ]; then
  packages=("${program_packages[@]}")
  [ -f "$build/CMakeCache.txt" ] || options=(-DSUITE_TESTS=OFF -DSUITE_BENCH=OFF)
else
  packages=("${program_packages[@]}" "${test_packages[@]}")
  options=(-DSUITE_TESTS=ON -DSUITE_BENCH=ON)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
  fi
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" "$@" >/dev/null
targets=()
for t in ${SETUP_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
