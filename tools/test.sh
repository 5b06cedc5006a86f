#!/usr/bin/env bash
# Builds the tests with the sanitizers and runs them against a private Firebird server, then
# runs each fuzz target for a few seconds (a build of its own, with clang).
#   tools/test.sh [CTEST_ARG...]   the arguments go to both runs of ctest
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$source_dir/build-tests
fuzz_dir=$source_dir/build-fuzz

bash "$source_dir/tools/setup.sh" --build "$build_dir" Debug -DOSTREL_SANITIZE=ON
bash "$source_dir/tools/setup.sh" --build "$fuzz_dir" Debug -DOSTREL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-test.XXXXXX")
server_dir=$work_dir/server
cleanup() {
  bash "$source_dir/tools/fbserver.sh" stop "$server_dir" || true
  rm -rf "$work_dir"
}
trap cleanup EXIT
# Make an interrupted run leave through the EXIT trap too.
trap 'exit 130' INT
trap 'exit 143' TERM

# A fresh password per run, kept only in this process's environment.
OSTREL_FB_PASSWORD=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export OSTREL_FB_PASSWORD

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port can be taken between the check and the server's bind, so a failed start tries another.
started=
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  port_free "$port" || continue
  if bash "$source_dir/tools/fbserver.sh" start "$server_dir" "$port"; then
    started=1
    break
  fi
done
[[ -n $started ]] || { echo "test.sh: could not start the private Firebird server" >&2; exit 1; }

export OSTREL_FB_SERVER=127.0.0.1/$port
export OSTREL_FB_ROOT=$server_dir
# The embedded-engine tests get a lock directory of their own, apart from the server's.
export FIREBIRD_LOCK=$work_dir/embedded-lock
mkdir -p "$FIREBIRD_LOCK"

status=0
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@" || status=$?
ctest --test-dir "$fuzz_dir" --output-on-failure -j"$(nproc)" "$@" || status=$?
exit "$status"
