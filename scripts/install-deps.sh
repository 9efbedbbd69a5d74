#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are
# not installed yet. Safe to run again; works as root or through sudo.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

missing=()
while read -r package; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done < <(grep -Ev '^[[:space:]]*(#|$)' "$here/debian-packages.txt")

# The Windows build compiles SQLite, SQLiteCpp and nlohmann's JSON from
# Debian's source packages (scripts/cross_build_windows_libraries.sh), which
# apt-get source fetches only with a deb-src line.
needs_sources=0
if ! grep -Eqs '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*; then
    needs_sources=1
fi

if ((${#missing[@]} == 0 && needs_sources == 0)); then
    echo "install-deps: everything is installed"
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "install-deps: missing ${missing[*]:-the deb-src lines}, and neither root nor sudo is available" >&2
    exit 1
fi

if ((needs_sources)); then
    echo "install-deps: adding Debian 12's source packages to apt (norva-deb-src.sources)"
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee /etc/apt/sources.list.d/norva-deb-src.sources >/dev/null
    else
        printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
            'Suites: bookworm bookworm-updates' 'Components: main' \
            'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' '' \
            'Types: deb-src' 'URIs: http://deb.debian.org/debian-security' \
            'Suites: bookworm-security' 'Components: main' \
            'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
            "${as_root[@]}" tee /etc/apt/sources.list.d/norva-deb-src.sources >/dev/null
    fi
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
if ((${#missing[@]} == 0)); then
    exit 0
fi
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
