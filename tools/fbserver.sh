#!/usr/bin/env bash
# A private Firebird server on 127.0.0.1, with its own configuration, lock directory and
# security database, so that tests depend neither on a system service nor on its password.
#
#   OSTREL_FB_PASSWORD=<pw> fbserver.sh start DIR PORT   SYSDBA gets <pw>; DIR/server.pid
#   fbserver.sh stop DIR
#
# The password comes from the environment and reaches isql-fb through a file only its owner
# can read, so it never shows on a command line.
set -euo pipefail

die() { echo "fbserver.sh: $*" >&2; exit 1; }

# Running and still our server: a zombie (which kill -0 would report) has no executable, and a
# recycled PID has another one.
alive() { [[ $(readlink "/proc/$1/exe" 2>/dev/null) == /usr/sbin/firebird ]]; }

port_accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

sql_literal() { printf "'%s'" "${1//\'/\'\'}"; }

firebird_lib_dir() {
  local dir
  for dir in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
    [[ -f $dir/intl/libfbintl.so ]] && { echo "$dir"; return; }
  done
  die "Firebird 3.0 libraries not found (is firebird3.0-server installed?)"
}

start() {
  local dir=$1 port=$2 lib
  [[ -n ${OSTREL_FB_PASSWORD:-} ]] || die "OSTREL_FB_PASSWORD is not set"
  [[ $port =~ ^[0-9]+$ ]] || die "bad port: $port"
  port_accepts "$port" && die "port $port is already in use"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  lib=$(firebird_lib_dir)

  mkdir -p "$dir/lock" "$dir/intl"
  cat >"$dir/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
ServerMode = Super
EOF
  cat >"$dir/databases.conf" <<EOF
security.db = $dir/security3.fdb
{
  RemoteAccess = false
}
EOF
  cp -L /etc/firebird/3.0/plugins.conf "$dir/plugins.conf"
  # The engine refuses a symlinked character-set module, so these are real copies.
  cp -L "$lib/intl/libfbintl.so" "$lib/intl/fbintl.conf" "$dir/intl/"

  rm -f "$dir/security3.fdb"
  local script=$dir/security.sql
  (umask 077 && cat >"$script") <<EOF
set bail on;
create database $(sql_literal "$dir/security3.fdb");
create user SYSDBA password $(sql_literal "$OSTREL_FB_PASSWORD") using plugin Srp;
commit;
EOF
  # From a file, not stdin: isql-fb's line editor can alter bytes it reads from a pipe.
  if ! FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock isql-fb -q -user SYSDBA -i "$script" >"$dir/security.log" 2>&1; then
    rm -f "$script"
    cat "$dir/security.log" >&2
    die "could not create the security database"
  fi
  rm -f "$script"

  # No -p PORT: with it the server would listen on every address and ignore RemoteBindAddress.
  FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock setsid /usr/sbin/firebird </dev/null >"$dir/server.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/server.pid"

  local tries
  for ((tries = 0; tries < 100; tries++)); do
    # Not "alive": until the child has run exec, its program is still bash or setsid.
    kill -0 "$pid" 2>/dev/null || break
    port_accepts "$port" && return 0
    sleep 0.1
  done
  cat "$dir/server.log" >&2
  stop "$dir"
  die "server did not accept connections on 127.0.0.1:$port"
}

stop() {
  local dir=$1 pid tries
  [[ -f $dir/server.pid ]] || return 0
  pid=$(<"$dir/server.pid")
  if alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for ((tries = 0; tries < 50; tries++)); do alive "$pid" || break; sleep 0.1; done
    if alive "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$dir/server.pid"
}

case ${1:-} in
  start) [[ $# -eq 3 ]] || die "usage: fbserver.sh start DIR PORT"; start "$2" "$3" ;;
  stop) [[ $# -eq 2 ]] || die "usage: fbserver.sh stop DIR"; stop "$2" ;;
  *) die "usage: fbserver.sh start DIR PORT | stop DIR" ;;
esac
