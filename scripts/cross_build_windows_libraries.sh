#!/usr/bin/env bash
# Cross-builds, for Windows x86_64 with MinGW-w64, the libraries the app needs
# beside Qt: SQLite (as sqlite3.dll, which norva.exe and the app share),
# SQLiteCpp (static) and nlohmann's JSON headers, each from Debian's source
# package of the very version the Linux build uses (apt-get source; the
# install step adds the deb-src lines). Usage:
#   scripts/cross_build_windows_libraries.sh OUT_DIR
# Sources land in OUT_DIR/sources, the built libraries in OUT_DIR/prefix; a
# library already built for its version is kept, so a second run costs nothing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "$1" && cd "$1" && pwd)"
sources="$out/sources"
prefix="$out/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${NORVA_BUILD_JOBS:-$(nproc)}"
mkdir -p "$sources" "$prefix"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(ccache)
fi

# The source package and version of the Debian package the Linux build
# compiles against, as "source=version".
source_of() {
    dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}

# Unpacks (with Debian's patches applied) the source package named by
# "source=version" into sources/, once; prints the folder.
unpack() {
    local wanted="$1" name="${1%%=*}" version="${1#*=}"
    local upstream="${version#*:}"
    upstream="${upstream%-*}"
    local folder="$sources/$name-$upstream"
    if [[ ! -f "$folder/.norva-unpacked" ]]; then
        rm -rf "$folder"
        (cd "$sources" && apt-get source -q "$wanted" >"$sources/$name.log" 2>&1) || {
            echo "cross_build_windows_libraries: apt-get source $wanted failed:" >&2
            tail -n 20 "$sources/$name.log" >&2
            echo "(it needs a deb-src line for Debian 12; scripts/install-deps.sh adds one)" >&2
            exit 1
        }
        touch "$folder/.norva-unpacked"
    fi
    echo "$folder"
}

# Whether the library named by "source=version" is built already, by this
# very script.
recipe="$(sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)"
built() {
    [[ "$(cat "$prefix/.built-${1//[:=]/_}" 2>/dev/null)" == "$recipe" ]]
}
mark_built() {
    echo "$recipe" >"$prefix/.built-${1//[:=]/_}"
}

sqlite="$(source_of libsqlite3-dev)"
if ! built "$sqlite"; then
    folder="$(unpack "$sqlite")"
    # The amalgamation is generated on this machine (with tclsh), then
    # compiled for Windows with the options Debian builds its library with.
    mkdir -p "$folder/norva-amalgamation"
    (cd "$folder/norva-amalgamation" && "$folder/configure" --disable-tcl >configure.log 2>&1 &&
        make -j"$jobs" sqlite3.c >make.log 2>&1)
    options=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
             -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1
             -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
             -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
             -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1
             -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_STMTVTAB
             -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_ENABLE_LOAD_EXTENSION
             "-DSQLITE_API=__declspec(dllexport)")
    mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
    (cd "$folder/norva-amalgamation" &&
        "${launcher[@]}" x86_64-w64-mingw32-gcc-posix "${options[@]}" -c sqlite3.c -o sqlite3.o &&
        x86_64-w64-mingw32-gcc-posix -shared sqlite3.o -o "$prefix/bin/sqlite3.dll" \
            -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a" -static-libgcc &&
        cp sqlite3.h "$folder/src/sqlite3ext.h" "$prefix/include/")
    x86_64-w64-mingw32-strip --strip-unneeded "$prefix/bin/sqlite3.dll"
    mark_built "$sqlite"
fi

# Configures, builds and installs a CMake project for Windows into prefix/.
cmake_install() {
    local folder="$1"
    shift
    cmake -S "$folder" -B "$folder/norva-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache} \
        "$@" >"$folder/norva-configure.log" 2>&1 || {
        tail -n 30 "$folder/norva-configure.log" >&2
        exit 1
    }
    cmake --build "$folder/norva-build" -j"$jobs" >"$folder/norva-build.log" 2>&1 || {
        tail -n 30 "$folder/norva-build.log" >&2
        exit 1
    }
    cmake --install "$folder/norva-build" >"$folder/norva-install.log" 2>&1
}

json="$(source_of nlohmann-json3-dev)"
if ! built "$json"; then
    cmake_install "$(unpack "$json")" -DJSON_BuildTests=OFF -DJSON_Install=ON
    mark_built "$json"
fi

sqlitecpp="$(source_of libsqlitecpp-dev)"
if ! built "$sqlitecpp"; then
    cmake_install "$(unpack "$sqlitecpp")" -DSQLITECPP_INTERNAL_SQLITE=OFF \
        -DSQLITECPP_RUN_CPPLINT=OFF -DSQLITECPP_RUN_CPPCHECK=OFF -DSQLITECPP_BUILD_TESTS=OFF \
        -DSQLITECPP_BUILD_EXAMPLES=OFF -DSQLITE_ENABLE_COLUMN_METADATA=ON \
        -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.dll.a"
    mark_built "$sqlitecpp"
fi

echo "cross_build_windows_libraries: ready in $prefix"
