#!/usr/bin/env bash
# Builds the program, gives it a demo database on first use, and starts it.
#   tools/run.sh [BILL]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/profile.sh
source "$source_dir/tools/profile.sh"
bin_dir=$source_dir/build/bin
data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/ostrel
database=$data_dir/sales.fdb
profile=$bin_dir/dbxconnections.ini

bash "$source_dir/tools/setup.sh" --build "$source_dir/build" RelWithDebInfo -DOSTREL_TESTS=OFF

# The embedded engine's default lock directory is not writable for ordinary users; the program
# and isql-fb must share this one to work on the same file.
export FIREBIRD_LOCK=$data_dir/lock
mkdir -p "$FIREBIRD_LOCK"

create_demo_database() {
  local partial=$database.partial script
  script=$(mktemp)
  # A half-built file never takes the real name, so a failed attempt is simply repeated.
  rm -f "$partial"
  {
    echo "SET BAIL ON;"
    echo "CREATE DATABASE $(sql_literal "$partial") USER 'SYSDBA' DEFAULT CHARACTER SET NONE;"
    cat "$source_dir/db/schema.sql" "$source_dir/db/demo.sql"
  } >"$script"
  # From a file, not stdin: isql-fb's line editor can alter bytes it reads from a pipe.
  if ! isql-fb -q -ch UTF8 -i "$script"; then
    rm -f "$script" "$partial"
    echo "run.sh: could not create the demo database $database" >&2
    exit 1
  fi
  rm -f "$script"
  mv "$partial" "$database"
  echo "run.sh: demo database created at $database"
}

write_profile() {
  # The profile holds the database password: readable by its owner alone. Only a new file is
  # written, so the mode of one the user already keeps stays as it is.
  (umask 077 && tanvor_profile "$database" >"$profile")
  echo "run.sh: connection profile written to $profile"
}

[[ -f $database ]] || create_demo_database
[[ -f $profile ]] || write_profile

exec "$bin_dir/Ostrel" "$@"
