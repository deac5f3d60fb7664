#!/usr/bin/env bash
# Installs what Pressling needs to build and test (Debian 12), then configures and builds it
# in build/. Sourced by ./run and ./test; ./test sets setup_werror=ON first, so that its build
# treats warnings as errors.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils iproute2 util-linux
  libjs-jquery
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

# The setting is given every time, so that a build folder configured by ./test does not keep
# it for ./run.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRESSLING_WERROR="${setup_werror:-OFF}"
cmake --build build -j"$(nproc)"
