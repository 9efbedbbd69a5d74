#!/usr/bin/env bash
# Builds the .deb from a built tree, checks its control data and file list,
# unpacks it into a temporary folder and runs the unpacked programs from
# there: they must find their libraries and data inside the unpacked tree,
# not in the build tree. Usage: deb_package_test.sh BUILD_DIR
set -euo pipefail

build_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack did not make the package"; }
deb="$(find "$work/out" -maxdepth 1 -name 'norva_*.deb' | head -n 1)"
[[ -n "$deb" ]] || fail "no norva_*.deb in $work/out"

# Control data: our name, and dependencies by Debian 12 package names.
info="$(dpkg-deb -I "$deb")"
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == norva ]] || fail "package name: $(field Package)"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] || fail "architecture"
depends="$(field Depends)"
for needed in libqt6quick6 libqt6qml6 libqt6network6 libsqlite3-0 libsodium23 libsecret-1-0 \
    qml6-module-qtquick-controls qml6-module-qtquick-window qt6-qpa-plugins; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
for package in ${depends//,/ }; do
    [[ "$package" == *"("* || "$package" == *")"* || "$package" == ">="* ]] && continue
    [[ "$package" =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || fail "not a Debian package name: $package"
    apt-cache show "$package" >/dev/null 2>&1 || fail "Debian has no package $package"
done
grep -q "Description: Important days, counted" <<<"$info" || fail "description"

# The file list: the program tree in /opt/norva, the desktop files where the
# system reads them.
files="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for path in ./opt/norva/bin/norva ./opt/norva/bin/norva_mini_window \
    ./opt/norva/bin/norva_sync_server ./opt/norva/bin/norva_reminders ./opt/norva/bin/norva-cli \
    ./etc/xdg/autostart/norva-reminders.desktop ./opt/norva/bin/data/libapp.so \
    ./opt/norva/bin/data/libnorva_engine.so \
    ./opt/norva/bin/data/assets/fonts/MaterialIcons-Regular.ttf \
    ./opt/norva/bin/data/assets/icons/norva.png \
    ./usr/share/applications/norva.desktop \
    ./usr/share/icons/hicolor/48x48/apps/norva.png \
    ./usr/share/icons/hicolor/256x256/apps/norva.png \
    ./usr/share/icons/hicolor/scalable/apps/norva.svg \
    ./usr/lib/systemd/system/norva-sync-server.service \
    ./usr/share/doc/norva/README.md ./usr/bin/norva ./usr/bin/norva_sync_server \
    ./usr/bin/norva-cli; do
    grep -qx "$path" <<<"$files" || fail "the package lacks $path"
done
if grep -q "$build_dir" <<<"$files"; then fail "the package names the build tree"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
bin="$root/opt/norva/bin"

# The desktop entry opens "norva" links with the installed program.
desktop="$root/usr/share/applications/norva.desktop"
desktop-file-validate "$desktop" || fail "norva.desktop does not validate"
grep -qx 'MimeType=x-scheme-handler/norva;' "$desktop" || fail "no norva link handler"
grep -qx 'Exec=/opt/norva/bin/norva %u' "$desktop" || fail "Exec: $(grep Exec "$desktop")"
# The reminder agent starts with each desktop session.
autostart="$root/etc/xdg/autostart/norva-reminders.desktop"
desktop-file-validate "$autostart" || fail "norva-reminders.desktop does not validate"
grep -qx 'Exec=/opt/norva/bin/norva_reminders' "$autostart" || fail "Exec: $(grep Exec "$autostart")"
unit="$root/usr/lib/systemd/system/norva-sync-server.service"
grep -q '^ExecStart=/opt/norva/bin/norva_sync_server ' "$unit" || fail "ExecStart of the unit"
if command -v systemd-analyze >/dev/null; then
    # The unit names the program where the package puts it: check it against
    # the unpacked tree.
    sed "s|/opt/norva/bin|$bin|" "$unit" >"$work/norva-sync-server.service"
    systemd-analyze verify "$work/norva-sync-server.service" 2>"$work/verify.log" ||
        { cat "$work/verify.log" >&2; fail "the unit does not verify"; }
    if grep -i "norva-sync-server" "$work/verify.log"; then fail "the unit has warnings"; fi
fi

# Libraries come from the unpacked tree or the system, never the build tree.
# (Each listing is read whole first: a grep -q that stops reading would end
# its writer with SIGPIPE, which pipefail takes for a failure.)
for program in "$bin/norva" "$bin/data/libapp.so" "$bin/norva_sync_server" \
    "$bin/norva_mini_window" "$bin/norva-cli"; do
    dynamic="$(readelf -d "$program")"
    if grep -E 'R(UN)?PATH' <<<"$dynamic" | grep -q "$build_dir"; then
        fail "$program keeps a path into the build tree"
    fi
    libraries="$(ldd "$program")"
    if grep -q "not found" <<<"$libraries"; then
        echo "$libraries" >&2
        fail "$program misses a library"
    fi
done
libraries="$(ldd "$bin/norva")"
grep -q "libnorva_engine.so => $bin/data/libnorva_engine.so" <<<"$libraries" ||
    fail "norva does not take its engine from the unpacked tree: $(grep engine <<<"$libraries")"

"$bin/norva_sync_server" --help >"$work/help.txt" || fail "norva_sync_server --help"
grep -q "^Usage: norva_sync_server" "$work/help.txt" || fail "the server's help text"
"$bin/norva-cli" --help >"$work/cli-help.txt" || fail "norva-cli --help"
grep -q "^Usage: norva-cli" "$work/cli-help.txt" || fail "the command line's help text"

# The self-test in a home of its own, on a server that never answers.
home="$work/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/runtime" LOCALAPPDATA="$home/local" QT_QPA_PLATFORM=xcb \
    timeout 120 "$bin/norva" --self-test --sync-server http://127.0.0.1:9 >"$work/self-test.txt" 2>&1 ||
    { cat "$work/self-test.txt" >&2; fail "the unpacked norva's self-test"; }
grep -q "self-test: every screen loaded" "$work/self-test.txt" || fail "self-test output"

echo "deb_package_test: $(basename "$deb") passes"
