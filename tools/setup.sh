#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing, then optionally builds.
#
#   tools/setup.sh                                   install what is missing
#   tools/setup.sh --build DIR TYPE [CMAKE_ARG...]   and configure + build DIR as TYPE
#
# Installing firebird3.0-server may start the system's Firebird service. It is left alone:
# nothing here uses it. Tests run a private server on a port and address of their own, and the
# demo uses the embedded engine with its own lock directory, so neither can meet the service.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)

packages=(build-essential cmake g++ pkg-config qt6-base-dev libgtest-dev googletest
  firebird-dev libfbclient2 firebird3.0-server firebird3.0-utils fonts-wqy-microhei xvfb locales
  fonts-liberation2 fonts-arphic-uming openbox x11-utils xdotool imagemagick
  clang-14 libclang-rt-14-dev) # clang and its libFuzzer, for the fuzz build only
test_locale=de_DE.UTF-8 # tests need a locale whose decimal separator is ","

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

installed() {
  [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == "install ok installed" ]]
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
  [[ ${#missing[@]} -eq 0 ]] && return
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

generate_locale() {
  # locale -a spells it de_DE.utf8.
  locale -a | grep -qix 'de_DE\.utf-\?8' && return
  echo "setup: generating $test_locale"
  if grep -q "^# *$test_locale UTF-8" /etc/locale.gen; then
    as_root sed -i "s/^# *$test_locale UTF-8/$test_locale UTF-8/" /etc/locale.gen
  elif ! grep -q "^$test_locale UTF-8" /etc/locale.gen; then
    echo "$test_locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen
}

build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" --parallel "${OSTREL_JOBS:-$(nproc)}"
}

install_packages
generate_locale
if [[ ${1:-} == --build ]]; then
  [[ $# -ge 3 ]] || { echo "usage: setup.sh --build DIR TYPE [CMAKE_ARG...]" >&2; exit 2; }
  shift
  build "$@"
fi
