#!/usr/bin/env bash
# Builds, from the sources, the Qt for Windows archive the Windows build
# takes (NORVA_QT_WINDOWS_ARCHIVE), for a developer who has none: Qt 6.4.2's
# qtbase, qtshadertools and qtdeclarative for x86_64 MinGW-w64 (posix
# threads, the compilers of cmake/mingw-w64-x86_64.cmake), release, shared
# and stripped, with QCoro 0.8.0 built against it as static libraries, packed
# as WORK_DIR/qt-6.4.2-mingw64.tar.xz. Qt's tools (moc, rcc, qmlcachegen,
# qsb) are not built: the cross build runs Debian's own Qt 6.4.2 ones, so
# the sources are those of the very versions Debian 12 ships.
#
# Sources come from Debian's source packages (apt-get source, with the
# deb-src line scripts/install-deps.sh adds); Debian's mirror may not serve
# those of qtdeclarative and QCoro, and then they come from the tags v6.4.2
# and v0.8.0 of the git repositories given with --qtdeclarative-git and
# --qcoro-git (a clone's folder or a URL git can read).
#
# Each step done is kept in WORK_DIR: a run that stopped goes on where it
# was, which matters in a build this long. NORVA_BUILD_JOBS sets the
# parallel jobs (default: every core). Logs: WORK_DIR/build/*.log.
set -euo pipefail

usage="usage: scripts/build_qt_windows.sh [--qtdeclarative-git REPO] [--qcoro-git REPO] WORK_DIR"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
declarative_git=""
qcoro_git=""
work=""
while (($#)); do
    case "$1" in
        --qtdeclarative-git) declarative_git="${2:?$usage}"; shift 2 ;;
        --qcoro-git) qcoro_git="${2:?$usage}"; shift 2 ;;
        -h | --help) echo "$usage"; exit 0 ;;
        -*) echo "$usage" >&2; exit 2 ;;
        *) [[ -z "$work" ]] || { echo "$usage" >&2; exit 2; }; work="$1"; shift ;;
    esac
done
[[ -n "$work" ]] || { echo "$usage" >&2; exit 2; }

fail() {
    echo "build_qt_windows: $*" >&2
    exit 1
}

# Debian's host Qt provides the tools, and its packages name the versions
# whose sources are built.
needed=(g++-mingw-w64-x86-64-posix cmake ninja-build xz-utils git dpkg-dev
        qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
        qt6-shadertools-dev qcoro-qt6-dev)
missing=()
for package in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
((${#missing[@]} == 0)) || fail "missing packages; install them with: sudo apt-get install ${missing[*]}"

mkdir -p "$work"
work="$(cd "$work" && pwd)"
downloads="$work/downloads"
sources="$work/src"
build="$work/build"
prefix="$work/prefix/qt-6.4.2-mingw64"
jobs="${NORVA_BUILD_JOBS:-$(nproc)}"
mkdir -p "$downloads" "$sources" "$build" "$prefix"

# Runs a step with its output in build/NAME.log, shown in part on failure.
logged() {
    local name="$1"
    shift
    echo "build_qt_windows: $name"
    "$@" >"$build/$name.log" 2>&1 || {
        tail -n 30 "$build/$name.log" >&2
        fail "$name failed (whole log: $build/$name.log)"
    }
}

# Unpacks into src/MODULE the upstream sources of the Debian source package
# that the host package HOST_PACKAGE was built from, which must be of
# VERSION. Debian's own patches are left out: they fit the Linux build. A
# module with a git option (the fifth argument, given the repository as the
# fourth) falls back to the repository's tag vVERSION when the download fails.
fetch_sources() {
    local module="$1" host_package="$2" version="$3" git_repository="${4:-}" git_option="${5:-}"
    [[ -f "$sources/$module/.unpacked" ]] && return
    local package debian_version
    package="$(dpkg-query -W -f='${source:Package}' "$host_package")"
    debian_version="$(dpkg-query -W -f='${source:Version}' "$host_package")"
    local upstream="${debian_version#*:}"
    upstream="${upstream%-*}"
    [[ "${upstream%+*}" == "$version" ]] ||
        fail "$host_package is of $package $debian_version; this archive is of $module $version"
    rm -rf "${sources:?}/$module"
    mkdir -p "$sources/$module"
    if (cd "$downloads" && apt-get source --download-only -q "$package=$debian_version") \
        >"$build/download-$module.log" 2>&1; then
        tar xf "$(compgen -G "$downloads/${package}_$upstream.orig.tar.*")" \
            -C "$sources/$module" --strip-components=1
    elif [[ -n "$git_repository" ]]; then
        echo "build_qt_windows: Debian's sources of $package are not served; taking v$version of $git_repository"
        git -C "$build" clone -q --depth 1 --branch "v$version" "$git_repository" "$module-git" \
            >"$build/git-$module.log" 2>&1 || {
            cat "$build/git-$module.log" >&2
            fail "no tag v$version in $git_repository"
        }
        git -C "$build/$module-git" archive "v$version" | tar x -C "$sources/$module"
        rm -rf "${build:?}/$module-git"
    else
        tail -n 5 "$build/download-$module.log" >&2
        fail "apt-get source $package=$debian_version failed (above; it also needs a deb-src" \
            "line, which scripts/install-deps.sh adds)${git_option:+; or pass $git_option REPO to take v$version from git}"
    fi
    touch "$sources/$module/.unpacked"
}

fetch_sources qtbase qt6-base-dev-tools 6.4.2
fetch_sources qtshadertools qt6-shadertools-dev 6.4.2
fetch_sources qtdeclarative qt6-declarative-dev-tools 6.4.2 "$declarative_git" --qtdeclarative-git
fetch_sources qcoro qcoro-qt6-dev 0.8.0 "$qcoro_git" --qcoro-git

# The project's compilers; Qt's own packages are looked up in the Windows
# tree only, never among the host's.
toolchain="$work/toolchain.cmake"
printf '%s\n' "include(\"$root/cmake/mingw-w64-x86_64.cmake\")" \
    'set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)' >"$toolchain"

if [[ ! -f "$build/qtbase.installed" ]]; then
    # Debian's qtbase sources leave out the tablet header (3rdparty/wintab),
    # hence no tablet events. No SQL, D-Bus, OpenSSL (TLS is Schannel's) or
    # Vulkan: the app uses none.
    logged qtbase-configure cmake -S "$sources/qtbase" -B "$build/qtbase" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
        -DFEATURE_opengl_desktop=ON -DFEATURE_system_zlib=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=ON \
        -DFEATURE_tabletevent=OFF
    logged qtbase-build cmake --build "$build/qtbase" -j"$jobs"
    logged qtbase-install cmake --install "$build/qtbase"
    touch "$build/qtbase.installed"
fi

for module in qtshadertools qtdeclarative; do
    if [[ ! -f "$build/$module.installed" ]]; then
        # The installed Qt configures a further module in the current folder.
        rm -rf "${build:?}/$module"
        mkdir -p "$build/$module"
        (cd "$build/$module" && logged "$module-configure" "$prefix/bin/qt-configure-module" \
            "$sources/$module")
        logged "$module-build" cmake --build "$build/$module" -j"$jobs"
        logged "$module-install" cmake --install "$build/$module"
        touch "$build/$module.installed"
    fi
done

if [[ ! -f "$build/qcoro.installed" ]]; then
    logged qcoro-configure "$prefix/bin/qt-cmake" -S "$sources/qcoro" -B "$build/qcoro" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DUSE_QT_VERSION=6 \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF \
        -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF
    logged qcoro-build cmake --build "$build/qcoro" -j"$jobs"
    logged qcoro-install cmake --install "$build/qcoro"
    touch "$build/qcoro.installed"
fi

echo "build_qt_windows: stripping and packing"
find "$prefix" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
archive="$work/qt-6.4.2-mingw64.tar.xz"
tar cf - -C "$work/prefix" qt-6.4.2-mingw64 | xz -T"$jobs" -6 >"$archive.partial"
mv "$archive.partial" "$archive"
(cd "$work" && sha256sum "$(basename "$archive")" >"$(basename "$archive").sha256")
hash="$(cut -d' ' -f1 "$archive.sha256")"

echo "build_qt_windows: the archive is $archive"
echo "build_qt_windows: its SHA-256 is $hash"
echo "Build Norva for Windows with it (a build of your own has a hash of its own):"
echo "  NORVA_QT_WINDOWS_ARCHIVE=$archive scripts/test.sh"
echo "  or -DNORVA_QT_WINDOWS_ARCHIVE=$archive -DNORVA_QT_WINDOWS_SHA256=$hash"
