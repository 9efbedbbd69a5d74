# Sourced by the whole-program benchmarks with their own arguments
# (source norva_home.sh "$@"): sets `build` from the first, the build
# folder, and runs the script again on a virtual display when it has none.
# Then norva_home DAYS makes a temporary home for norva with a database of DAYS days, sets `home` and
# `database`, and exports the environment that points norva there. When the
# script exits, what ran in that home (norva and the desktop card it starts
# beside itself) is ended by PID, found by the home's own runtime folder,
# and the home is removed.

build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build"
fi

end_norva_home() {
    local process
    for process in /proc/[0-9]*; do
        if grep -qzxF "XDG_RUNTIME_DIR=$home/runtime" "$process/environ" 2>/dev/null; then
            kill "${process#/proc/}" 2>/dev/null || true
        fi
    done
    rm -rf "$home"
}

norva_home() {
    home="$(mktemp -d)"
    trap end_norva_home EXIT
    mkdir -p "$home/data/dev.norva/Norva" "$home/runtime"
    chmod 700 "$home/runtime"
    database="$home/data/dev.norva/Norva/norva.sqlite"
    "$build/bench/seed_days" "$database" "$1"
    export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$home/runtime" LOCALAPPDATA="$home/local" QT_QPA_PLATFORM=xcb
}
