#!/usr/bin/env python3
"""Lays out Norva for Windows as a user runs it: one folder with the
programs, the app in data\\, and what they load at run time - the DLLs they
import (Qt's, SQLite's, MinGW's runtime), Qt's Windows platform plug-in and
TLS back end, the QML modules the app imports (only those), Qt's Chinese
translations of its built-in controls and a qt.conf that points Qt at them.

Every DLL a program or plug-in of the folder imports is looked up in the
given library folders and copied beside the programs; one found nowhere is
taken for a Windows system DLL (tests/packaging checks that claim).
"""

import argparse
import json
import shutil
import subprocess
import sys
from pathlib import Path

# What Qt loads by name rather than by import.
PLUGINS = ["platforms/qwindows.dll", "tls/qschannelbackend.dll"]
TRANSLATIONS = ["qtbase_zh_CN.qm", "qtdeclarative_zh_CN.qm"]
QT_CONF = """[Paths]
Prefix = .
Plugins = .
QmlImports = qml
Translations = translations
"""


def imported_dlls(binary: Path, objdump: str) -> list[str]:
    """The DLL names a PE file imports, as its import table spells them."""
    listing = subprocess.run([objdump, "-p", str(binary)], check=True, capture_output=True,
                             text=True).stdout
    return [line.split("DLL Name:", 1)[1].strip() for line in listing.splitlines()
            if "DLL Name:" in line]


def copy_file(source: Path, target: Path) -> None:
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(source, target)


def copy_imported_dlls(folder: Path, library_folders: list[Path], objdump: str) -> None:
    """Copies beside the programs every DLL that a PE file in the folder
    imports and that one of the library folders holds, until none is missing."""
    by_name = {}
    for library_folder in reversed(library_folders):
        for dll in library_folder.glob("*.dll"):
            by_name[dll.name.lower()] = dll
    pending = [p for p in folder.rglob("*") if p.suffix.lower() in (".dll", ".exe")]
    present = {p.name.lower() for p in pending}
    while pending:
        binary = pending.pop()
        for name in imported_dlls(binary, objdump):
            key = name.lower()
            if key in present or key not in by_name:
                continue
            target = folder / by_name[key].name
            copy_file(by_name[key], target)
            present.add(key)
            pending.append(target)


def qml_modules(source_folder: Path, qml_root: Path, scanner: str) -> list[Path]:
    """The folders of the QML modules the app's QML imports, directly or
    through the modules it imports, under qml_root."""
    found = subprocess.run([scanner, "-rootPath", str(source_folder), "-importPath", str(qml_root)],
                           check=True, capture_output=True, text=True).stdout
    folders = set()
    for entry in json.loads(found):
        path = entry.get("path")
        if entry.get("type") == "module" and path and Path(path).is_relative_to(qml_root):
            folders.add(Path(path))
    return sorted(folders)


def copy_qml_module(module: Path, qml_root: Path, target_root: Path) -> None:
    """A module's own files, and its subfolders that are not modules of their own."""
    target = target_root / module.relative_to(qml_root)
    for item in module.iterdir():
        if item.is_file():
            copy_file(item, target / item.name)
        elif item.is_dir() and not (item / "qmldir").exists():
            shutil.copytree(item, target / item.name, dirs_exist_ok=True)


def missing_inputs(options: argparse.Namespace) -> list[str]:
    """What the layout needs and cannot find: checked before the folder is
    emptied, so that a wrong argument leaves the last layout as it was."""
    paths = [*options.program, options.data, options.qml_sources, *options.libraries,
             options.qt / "bin", options.qt / "qml",
             *(options.qt / "plugins" / plugin for plugin in PLUGINS),
             *(options.translations / catalogue for catalogue in TRANSLATIONS)]
    missing = [f"no such file or folder: {path}" for path in paths if not path.exists()]
    missing += [f"no such program: {tool}" for tool in (options.objdump, options.qmlimportscanner)
                if shutil.which(tool) is None]
    return missing


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=Path, required=True, help="the folder to lay out (emptied)")
    parser.add_argument("--program", type=Path, action="append", default=[],
                        help="a program or DLL that goes beside norva.exe")
    parser.add_argument("--data", type=Path, required=True, help="the app's data folder")
    parser.add_argument("--qt", type=Path, required=True, help="Qt for Windows' prefix")
    parser.add_argument("--libraries", type=Path, action="append", default=[],
                        help="a folder of further DLLs the programs may import")
    parser.add_argument("--qml-sources", type=Path, required=True,
                        help="the folder of the app's QML, scanned for its imports")
    parser.add_argument("--translations", type=Path, required=True,
                        help="the folder of Qt's translation catalogues")
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    parser.add_argument("--qmlimportscanner", default="/usr/lib/qt6/libexec/qmlimportscanner")
    options = parser.parse_args()

    out: Path = options.out
    missing = missing_inputs(options)
    if missing:
        for problem in missing:
            print(f"deploy_folder: {problem}", file=sys.stderr)
        print(f"deploy_folder: {out} is left as it was", file=sys.stderr)
        return 1
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    for program in options.program:
        copy_file(program, out / program.name)
    shutil.copytree(options.data, out / "data", ignore=shutil.ignore_patterns("*.a"))
    for plugin in PLUGINS:
        copy_file(options.qt / "plugins" / plugin, out / plugin)
    qml_root = options.qt / "qml"
    for module in qml_modules(options.qml_sources, qml_root, options.qmlimportscanner):
        copy_qml_module(module, qml_root, out / "qml")
    for catalogue in TRANSLATIONS:
        copy_file(options.translations / catalogue, out / "translations" / catalogue)
    (out / "qt.conf").write_text(QT_CONF)
    copy_imported_dlls(out, [options.qt / "bin", *options.libraries], options.objdump)
    return 0


if __name__ == "__main__":
    sys.exit(main())
