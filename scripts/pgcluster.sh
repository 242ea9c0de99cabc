#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: `pgcluster.sh start STATE` makes one in a temporary
# folder, listening on a free port of 127.0.0.1 only, with trust there and nowhere else, and writes
# STATE (a small file of KEY=VALUE lines the tests read: PGHOST, PGPORT, PGUSER); the superuser
# postgres is trusted there, every other role (the tests make them) must give its password (SCRAM). `pgcluster.sh stop
# STATE` stops it and removes its folder; start first stops a cluster a killed run left behind.
# initdb refuses root, so as root the cluster runs as an unprivileged user (HEMLUN_PG_USER, else
# nobody) that owns its folder.
set -euo pipefail

action=${1:-}
state=${2:-}
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE-FILE" >&2
  exit 2
fi

bindir=${HEMLUN_PG_BINDIR:-}
if [ -z "$bindir" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && bindir=$candidate
  done
fi
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pgcluster: no PostgreSQL server found (install the postgresql package)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "${HEMLUN_PG_USER:-nobody}" -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$state" ] || return 0
  local folder
  folder=$(sed -n 's/^FOLDER=//p' "$state")
  if [ -n "$folder" ] && [ -d "$folder/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  # Only ever a folder this script made.
  case "$folder" in
  */hemlun-pg.*) rm -rf "$folder" ;;
  esac
  rm -f "$state"
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start_cluster() {
  stop_cluster
  mkdir -p "$(dirname "$state")"
  local folder
  folder=$(mktemp -d "${TMPDIR:-/tmp}/hemlun-pg.XXXXXX")
  chmod 755 "$folder"
  # Written first, so a stop after a failed start still finds the folder to remove.
  echo "FOLDER=$folder" >"$state"
  [ "$(id -u)" -eq 0 ] && chown "${HEMLUN_PG_USER:-nobody}" "$folder"
  as_owner "$bindir/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
    >"$folder/initdb.log" 2>&1 || {
    cat "$folder/initdb.log" >&2
    return 1
  }
  as_owner tee "$folder/data/pg_hba.conf" >/dev/null <<'EOF'
host all postgres 127.0.0.1/32 trust
host all all 127.0.0.1/32 scram-sha-256
EOF
  local tries port
  for tries in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    port_in_use "$port" && continue
    as_owner tee -a "$folder/data/postgresql.conf" >/dev/null <<EOF
port = $port
listen_addresses = '127.0.0.1'
unix_socket_directories = '$folder'
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 16MB
max_connections = 100
EOF
    if as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 start >/dev/null; then
      printf 'FOLDER=%s\nPGHOST=127.0.0.1\nPGPORT=%s\nPGUSER=postgres\n' "$folder" "$port" >"$state"
      return 0
    fi
  done
  cat "$folder/server.log" >&2 || true
  return 1
}

case "$action" in
start)
  start_cluster || {
    stop_cluster
    exit 1
  }
  ;;
stop) stop_cluster ;;
*)
  echo "usage: $0 start|stop STATE-FILE" >&2
  exit 2
  ;;
esac
