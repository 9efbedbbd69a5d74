#!/usr/bin/env python3
"""Checks the deployed folder Norva\\ of the MinGW tree against what a user
needs to run Norva on Windows, and deploy_folder.py's answer to a missing
input.

Usage: windows_folder_test.py DEPLOYED_FOLDER OBJDUMP DEPLOY_SCRIPT
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

FOLDER = Path()
OBJDUMP = ""
DEPLOY_SCRIPT = Path()

# What a user runs, and what it loads by name rather than by import.
NEEDED_FILES = [
    "norva.exe",
    "norva_engine.dll",
    "norva_mini_window.exe",
    "norva_reminders.exe",
    "data/app.dll",
    "data/assets/fonts/MaterialIcons-Regular.ttf",
    "platforms/qwindows.dll",
    "tls/qschannelbackend.dll",
    "qt.conf",
    "translations/qtbase_zh_CN.qm",
    "translations/qtdeclarative_zh_CN.qm",
]
# The QML modules the app's QML imports, and those they import in turn.
NEEDED_QML_MODULES = [
    "QtQml",
    "QtQml/Models",
    "QtQml/WorkerScript",
    "QtQuick",
    "QtQuick/Controls/Basic",
    "QtQuick/Controls/Basic/impl",
    "QtQuick/Controls/impl",
    "QtQuick/Dialogs",
    "QtQuick/Layouts",
    "QtQuick/Templates",
]
# What Qt for Windows holds and the app never loads.
UNNEEDED = [
    "Qt6Widgets.dll",
    "Qt6Test.dll",
    "Qt6QuickTest.dll",
    "Qt6QuickWidgets.dll",
    "Qt6QuickParticles.dll",
    "qml/QtTest",
    "qml/Qt/labs",
    "qml/QtCore",
    "qml/QtQuick/Particles",
    "qml/QtQuick/NativeStyle",
    "qml/QtQuick/tooling",
    "qml/QtQuick/Controls/Fusion",
    "qml/QtQuick/Controls/Imagine",
    "qml/QtQuick/Controls/Material",
    "qml/QtQuick/Controls/Universal",
    "qml/QtQuick/Controls/Windows",
    "qml/QtQuick/Controls/designer",
    "bin",
    "lib",
    "include",
    "plugins",
]
# Build leftovers that no user's folder holds, by suffix.
UNNEEDED_SUFFIXES = [".a", ".prl", ".pri", ".cmake", ".h", ".debug", ".pdb"]

# DLLs that Windows itself ships (System32, from Windows 10 on), in
# lower case. A name joins only when Windows ships it, never because a
# program of the folder happens to import it.
WINDOWS_DLLS = {
    "advapi32.dll", "authz.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
    "d3d11.dll", "d3d9.dll", "dnsapi.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll",
    "imm32.dll", "iphlpapi.dll", "kernel32.dll", "mpr.dll", "msvcrt.dll", "netapi32.dll",
    "ntdll.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "secur32.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll",
    "version.dll", "winhttp.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll",
}
# Windows' API sets (api-ms-win-core-…, api-ms-win-crt-…) resolve to its
# own DLLs.
WINDOWS_API_SET_PREFIX = "api-ms-win-"


def is_windows_dll(name: str) -> bool:
    key = name.lower()
    return key in WINDOWS_DLLS or key.startswith(WINDOWS_API_SET_PREFIX)


def portable_executables(folder: Path) -> list[Path]:
    return sorted(p for p in folder.rglob("*") if p.suffix.lower() in (".dll", ".exe"))


def imported_dlls(binary: Path) -> list[str]:
    listing = subprocess.run([OBJDUMP, "-p", str(binary)], check=True, capture_output=True,
                             text=True).stdout
    return [line.split("DLL Name:", 1)[1].strip() for line in listing.splitlines()
            if "DLL Name:" in line]


def qmldir_entries(module: Path, keywords: tuple[str, ...]) -> list[str]:
    """The first argument of each line of the module's qmldir that starts
    with one of the keywords ("optional plugin X" counts as "plugin X")."""
    entries = []
    for line in (module / "qmldir").read_text().splitlines():
        words = line.split()
        if words and words[0] == "optional":
            words = words[1:]
        if len(words) >= 2 and words[0] in keywords:
            entries.append(words[1])
    return entries


class DeployedFolder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.imports = {binary: imported_dlls(binary) for binary in portable_executables(FOLDER)}

    def test_holds_what_a_user_needs(self):
        missing = [name for name in NEEDED_FILES if not (FOLDER / name).is_file()]
        missing += [f"qml/{module}/qmldir" for module in NEEDED_QML_MODULES
                    if not (FOLDER / "qml" / module / "qmldir").is_file()]
        self.assertEqual(missing, [], f"missing from {FOLDER}")

    def test_holds_nothing_the_app_does_not_need(self):
        present = [name for name in UNNEEDED if (FOLDER / name).exists()]
        present += [str(p.relative_to(FOLDER)) for p in FOLDER.rglob("*")
                    if any(p.name.endswith(suffix) for suffix in UNNEEDED_SUFFIXES)]
        self.assertEqual(present, [], f"not needed in {FOLDER}")

    def test_every_dll_beside_the_programs_is_imported(self):
        # Those beside norva.exe are loaded only through the import tables;
        # what Qt loads by name lives in the subfolders.
        imported = {name.lower() for names in self.imports.values() for name in names}
        unused = [p.name for p in FOLDER.glob("*.dll") if p.name.lower() not in imported]
        self.assertEqual(unused, [], "DLLs that no program or plug-in of the folder imports")

    def test_every_imported_dll_is_in_the_folder_or_windows(self):
        # Windows looks for a DLL's imports beside the program, not beside
        # the DLL: every one must be in the folder's top level.
        beside = {p.name.lower() for p in FOLDER.iterdir() if p.is_file()}
        unresolved = [f"{binary.relative_to(FOLDER)} imports {name}"
                      for binary, names in self.imports.items() for name in names
                      if name.lower() not in beside and not is_windows_dll(name)]
        self.assertEqual(unresolved, [])

    def test_every_qml_module_has_its_plugin_and_what_it_imports(self):
        qml = FOLDER / "qml"
        faults = []
        for qmldir in sorted(qml.rglob("qmldir")):
            module = qmldir.parent
            for plugin in qmldir_entries(module, ("plugin",)):
                if not (module / f"{plugin}.dll").is_file():
                    faults.append(f"{module.relative_to(qml)} lacks {plugin}.dll")
            for other in qmldir_entries(module, ("depends", "import")):
                if not (qml / other.replace(".", "/") / "qmldir").is_file():
                    faults.append(f"{module.relative_to(qml)} needs the module {other}")
        self.assertEqual(faults, [])


class DeployScriptInputs(unittest.TestCase):
    """deploy_folder.py with one input missing: a clear error naming it, and
    the folder of the last layout left as it was."""

    # A stand-in of every input, enough for the script to start laying out.
    INPUT_FOLDERS = ["data", "ui", "qt/bin", "qt/qml"]
    INPUT_FILES = ["norva.exe", "qt/plugins/platforms/qwindows.dll",
                   "qt/plugins/tls/qschannelbackend.dll", "translations/qtbase_zh_CN.qm",
                   "translations/qtdeclarative_zh_CN.qm"]

    def test_a_missing_input_is_named_and_the_last_layout_kept(self):
        for missing in ("norva.exe", "data", "ui", "qt/plugins/platforms/qwindows.dll",
                        "translations/qtdeclarative_zh_CN.qm"):
            with self.subTest(missing=missing), tempfile.TemporaryDirectory() as work:
                root = Path(work)
                for folder in self.INPUT_FOLDERS:
                    (root / folder).mkdir(parents=True)
                for name in self.INPUT_FILES:
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).touch()
                out = root / "Norva"
                out.mkdir()
                (out / "norva.exe").write_text("the last layout")
                gone = root / missing
                if gone.is_dir():
                    gone.rmdir()
                else:
                    gone.unlink()

                run = subprocess.run(
                    [sys.executable, str(DEPLOY_SCRIPT), "--out", str(out),
                     "--program", str(root / "norva.exe"), "--data", str(root / "data"),
                     "--qt", str(root / "qt"), "--qml-sources", str(root / "ui"),
                     "--translations", str(root / "translations"), "--objdump", OBJDUMP],
                    capture_output=True, text=True)

                self.assertNotEqual(run.returncode, 0)
                self.assertIn(str(gone), run.stderr)
                self.assertNotIn("Traceback", run.stderr)
                self.assertEqual((out / "norva.exe").read_text(), "the last layout")


if __name__ == "__main__":
    FOLDER, OBJDUMP, DEPLOY_SCRIPT = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
