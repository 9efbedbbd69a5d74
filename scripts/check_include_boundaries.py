#!/usr/bin/env python3
"""Fails when a source or header of the tree includes a header outside the
folders its target may see.

Usage: check_include_boundaries.py SOURCE_DIR BUILD_DIR

Each folder with a CMakeLists.txt is a target folder, and a target exports
its own folder alone. For every source the build compiles (from BUILD_DIR's
compile_commands.json, unity sources opened into theirs), each quoted include
is resolved as the compiler resolves it: the including file's folder first,
then the -I and -iquote folders in order. The headers it reaches in the tree
are checked the same way, with the same include folders. A finding is:
  - an include that names "..";
  - an include that lands in another target folder than the one whose root
    found it (the file's own folder, or the include folder it came through);
  - an include folder that is the tree's root, or a folder holding several
    layers' target folders under it without being one itself.
"""

import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


class Tree:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.target_folders = set()
        self.build_trees = set()
        for folder, subfolders, files in os.walk(self.root):
            # Build trees (any folder with a CMake cache) and hidden folders
            # hold no sources of ours.
            self.build_trees.update(os.path.join(folder, s) for s in subfolders
                                    if os.path.exists(os.path.join(folder, s, 'CMakeCache.txt')))
            subfolders[:] = [s for s in subfolders
                             if not s.startswith('.') and os.path.join(folder, s) not in self.build_trees]
            if 'CMakeLists.txt' in files and folder != self.root:
                self.target_folders.add(folder)

    def holds(self, path):
        inside = lambda folder: path == folder or path.startswith(folder + os.sep)
        return inside(self.root) and not any(inside(build) for build in self.build_trees)

    def owner(self, path):
        """The target folder that a file or folder of the tree belongs to."""
        folder = path if os.path.isdir(path) else os.path.dirname(path)
        while self.holds(folder) and folder != self.root:
            if folder in self.target_folders:
                return folder
            folder = os.path.dirname(folder)
        return None

    def name(self, path):
        return os.path.relpath(path, self.root)


def include_folders(command, directory):
    args = shlex.split(command['command']) if 'command' in command else command['arguments']
    folders = []
    i = 0
    while i < len(args):
        arg = args[i]
        for flag in ('-I', '-iquote'):
            if arg == flag and i + 1 < len(args):
                folders.append(args[i + 1])
                i += 1
            elif arg.startswith(flag) and len(arg) > len(flag):
                folders.append(arg[len(flag):])
        i += 1
    return [os.path.realpath(os.path.join(directory, f)) for f in folders]


def unity_members(path):
    """The sources a CMake unity source includes by absolute path."""
    with open(path, encoding='utf-8', errors='replace') as text:
        return [m.group(1) for m in map(INCLUDE.match, text) if m and os.path.isabs(m.group(1))]


def check_folders(tree, folders):
    problems = []
    for folder in folders:
        if not tree.holds(folder):
            continue
        if folder == tree.root:
            problems.append(f'include folder {folder} is the root of the tree')
            continue
        if folder in tree.target_folders or tree.owner(folder) is not None:
            continue
        below = {tree.name(t).split(os.sep)[0] for t in tree.target_folders
                 if t.startswith(folder + os.sep)}
        if below:
            problems.append(f'include folder {tree.name(folder)} is no target folder but holds '
                            f'those of {", ".join(sorted(below))}')
    return problems


def resolve(name, own_folder, folders):
    """Where the compiler finds a quoted include, and the root it came from."""
    for root in [own_folder] + folders:
        candidate = os.path.join(root, name)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate), root
    return None, None


def allowed_owner(tree, root, own_owner):
    """The target folder whose headers an include found under ROOT may reach."""
    if tree.holds(root):
        return tree.owner(root)
    # A folder of the build tree (generated or staged headers): what it
    # stages of the tree belongs to the target folder it stages.
    return None


def check_file(tree, path, folders, seen, problems):
    key = (path, tuple(folders))
    if key in seen:
        return
    seen.add(key)
    own_owner = tree.owner(path)
    try:
        lines = open(path, encoding='utf-8', errors='replace').read().splitlines()
    except OSError:
        return
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        name = match.group(1)
        where = f'{tree.name(path)}:{number}: "{name}"'
        if '..' in name.replace('\\', '/').split('/'):
            problems.append(f'{where} reaches up with ".."; include through a linked target')
            continue
        found, root = resolve(name, os.path.dirname(path), folders)
        if found is None or not tree.holds(found):
            continue
        reached = tree.owner(found)
        allowed = own_owner if root == os.path.dirname(path) else allowed_owner(tree, root, own_owner)
        if allowed is not None and reached != allowed:
            problems.append(f'{where} resolves to {tree.name(found)} in {tree.name(reached)}/, '
                            f'which {tree.name(allowed)}/ does not export; link its target')
            continue
        check_file(tree, found, folders, seen, problems)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tree = Tree(sys.argv[1])
    database = os.path.join(sys.argv[2], 'compile_commands.json')
    with open(database, encoding='utf-8') as text:
        commands = json.load(text)
    problems = []
    seen = set()
    checked_folders = set()
    for command in commands:
        source = os.path.realpath(os.path.join(command['directory'], command['file']))
        folders = include_folders(command, command['directory'])
        if tuple(folders) not in checked_folders:
            checked_folders.add(tuple(folders))
            for problem in check_folders(tree, folders):
                problems.append(f'{tree.name(source) if tree.holds(source) else source}: {problem}')
        if tree.holds(source):
            sources = [source]
        elif os.path.basename(source).startswith('unity_') and os.path.isfile(source):
            sources = unity_members(source)
        else:
            continue  # generated by the build: moc, QML type registrations, caches
        for member in sources:
            member = os.path.realpath(member)
            if tree.holds(member):
                check_file(tree, member, folders, seen, problems)
    for problem in sorted(set(problems)):
        print(problem)
    if problems:
        print(f'{len(set(problems))} include(s) cross a target boundary', file=sys.stderr)
        return 1
    print(f'includes of {len(commands)} compiled sources stay within the targets they link')
    return 0


if __name__ == '__main__':
    sys.exit(main())
