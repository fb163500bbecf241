#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the fuzz
# targets need. Does nothing when all of them are present.
set -euo pipefail

packages=(
  # build and tests
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libtinyxml-dev uuid-dev libpng-dev
  # the locale sources from which the tests compile a decimal-comma locale
  locales
  # the update check's HTTP request
  libcurl4-openssl-dev
  # media files: still images through gdk-pixbuf, videos through the media I/O library
  libgdk-pixbuf-2.0-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # the reference host's headless GL context (Mesa, llvmpipe)
  libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  # fuzz targets and sanitizer runtimes
  clang libclang-rt-14-dev
  # benchmarks and the peers they are compared with
  libbenchmark-dev libopencv-dev libavfilter-dev libavutil-dev libswscale-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another set-up (a second checkout building at the same time) may hold the package lock:
# wait for it instead of failing.
wait_lock=(-o DPkg::Lock::Timeout=1200)
"${sudo[@]}" apt-get "${wait_lock[@]}" update -q
"${sudo[@]}" apt-get "${wait_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
