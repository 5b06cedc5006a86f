# Sourced by the scripts that give the program a database: the connection profile "Tanvor",
# with the keys the program's connections expect, for the database location given, and the
# quoting of that location for the CREATE DATABASE that makes it.
tanvor_profile() {
  cat <<PROFILE
[Tanvor]
DriverName=Interbase
Database=$1
RoleName=
User_Name=SYSDBA
Password=
ServerCharSet=
SQLDialect=3
BlobSize=-1
CommitRetain=False
WaitOnLocks=True
ErrorResourceFile=
LocaleCode=0000
Interbase TransIsolation=ReadCommited
Trim Char=False
PROFILE
}

# A text as an SQL string literal: a quote inside is doubled.
sql_literal() { printf "'%s'" "${1//\'/\'\'}"; }
