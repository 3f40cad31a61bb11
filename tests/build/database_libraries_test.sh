#!/usr/bin/env bash
# Configures the project three times in a scratch folder with pkg-config
# blind to some of this machine's libraries: the launcher alone without the
# database clients and SQLite, the service without the site databases'
# clients, and the service with site databases, which must fail naming them.
#
# usage: database_libraries_test.sh SOURCE_FOLDER SCRATCH_FOLDER
set -euo pipefail
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# A pkg-config folder with every package of this machine but the named ones.
blind_to() {
  local folder=$work/pc-$1 pc dir
  shift
  mkdir -p "$folder"
  for dir in $(pkg-config --variable pc_path pkg-config | tr : ' '); do
    [ -d "$dir" ] || continue
    for pc in "$dir"/*.pc; do
      [ -e "$pc" ] || continue
      case " $* " in *" $(basename "$pc" .pc) "*) continue ;; esac
      [ -e "$folder/$(basename "$pc")" ] || ln -s "$pc" "$folder/"
    done
  done
  echo "$folder"
}
databases="libpq libmariadb mariadb libmysqlclient mysqlclient"
no_databases=$(blind_to databases $databases)
no_stores=$(blind_to stores $databases sqlite3)

# configure NAME PKG_CONFIG_FOLDER CMAKE_OPTIONS...: its output goes to NAME.log.
configure() {
  local name=$1 folder=$2
  shift 2
  env PKG_CONFIG_LIBDIR="$folder" PKG_CONFIG_PATH= \
    cmake -S "$source" -B "$work/$name" -DBRINDLEVALE_TESTS=OFF "$@" > "$work/$name.log" 2>&1
}
fail() {
  echo "$1" >&2
  [ -f "$work/$2.log" ] && tail -n 30 "$work/$2.log" >&2
  exit 1
}

configure launcher "$no_stores" -DBRINDLEVALE_SERVICE=OFF ||
  fail "the launcher alone needs a database library" launcher
configure service "$no_databases" -DBRINDLEVALE_SITE_DATABASE=OFF ||
  fail "the service without site databases needs a database client library" service
if configure site "$no_databases"; then
  fail "the service with site databases configured without their client libraries" site
fi
grep -q "libpq" "$work/site.log" || fail "the failed configuration does not name libpq" site
echo "ok: the launcher alone and the service without site databases need no database client"
