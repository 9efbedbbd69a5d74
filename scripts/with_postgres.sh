#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL cluster: made with initdb in a
# temporary folder, listening only on a Unix socket in that folder (no TCP),
# and stopped and deleted when the command ends, whether it passed or not.
# The command finds the cluster in NORVA_TEST_POSTGRES, a libpq connection
# string without a database name ("host=FOLDER user=norva").
# Usage: scripts/with_postgres.sh COMMAND [ARGS...]
#
# PostgreSQL refuses to run as root; as root (as in CI) the cluster runs as
# the postgres user that Debian's package makes, through runuser.
set -euo pipefail

(($# > 0)) || {
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
}

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[[ -x "$bin/initdb" ]] || {
    echo "with_postgres: no PostgreSQL server found (Debian's postgresql package)" >&2
    exit 1
}

# The socket's path must stay under the system's limit of about 100 bytes.
parent="${TMPDIR:-/tmp}"
((${#parent} <= 60)) || parent=/tmp
folder="$(mktemp -d "$parent/norva-pg-XXXXXX")"
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
    id postgres >/dev/null 2>&1 || {
        echo "with_postgres: running as root, but there is no postgres user to run the cluster" >&2
        exit 1
    }
    chown postgres: "$folder"
    as_owner=(runuser -u postgres --)
fi

started=0
cleanup() {
    if ((started)); then
        "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Trust is safe here: the socket sits in a folder only the cluster's owner
# (and root) can enter, and nothing listens on TCP. Durability is not wanted
# from a cluster that is deleted at the end.
"${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U norva --auth=trust --encoding=UTF8 \
    --locale=C --no-sync >"$folder/initdb.log" 2>&1 || {
    cat "$folder/initdb.log" >&2
    exit 1
}
started=1
"${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
    -o "-k $folder -c listen_addresses='' -c fsync=off -c synchronous_commit=off \
        -c full_page_writes=off -c max_connections=300" start >/dev/null || {
    cat "$folder/server.log" >&2
    exit 1
}

export NORVA_TEST_POSTGRES="host=$folder user=norva"
status=0
"$@" || status=$?
exit "$status"
