#!/usr/bin/env bash
# Installs the build packages that are missing (when run as root), configures and builds.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments]
# With SETUP_TARGETS set (for example SETUP_TARGETS=windemo) only those targets and what they
# need are built; otherwise everything: programs, tests, benchmarks and fixtures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev ncurses-term tmux libcups2-dev libexpat1-dev nlohmann-json3-dev cups-daemon cups-client groff-base man-db dpkg-dev file lintian)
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

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${SETUP_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
