#!/usr/bin/env python3
"""Keeps the game's dependencies running one way.

Fails when
  - folders of src/ include each other round a loop of any length (`#include "b/..."` in a,
    `#include "c/..."` in b, ..., `#include "a/..."` in the last): each strongly connected group of
    the folder include graph is one finding, reported as a loop through all its folders with one
    including file per step,
  - the static libraries defined by the project's CMakeLists.txt files link in a cycle,
  - a library is built from a source file of another folder of src/,
unless the finding is listed in scripts/deps-allowed.txt (one per line, `#` starts a comment):
    folder-cycle A B C ...   these folders include each other round a loop (names in any order)
    library-cycle L1 L2 ...  these libraries link in a cycle (names in any order)
    foreign-source LIB PATH  LIB is built from PATH, which lives in another folder
An allowed finding that no longer occurs is reported too, so the list only shrinks; a line of an
unknown kind is an error.

Usage: check-deps.py [--root DIR] [--allowed FILE] [--self-test]
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/')
SOURCE_EXT = ('.cpp', '.hpp', '.h', '.cc')


def folder_includes(src):
    """{folder: {included folder: first including file}} over the folders of src/."""
    folders = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    edges = defaultdict(dict)
    for folder in sorted(folders):
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(1) in folders and m.group(1) != folder:
                            edges[folder].setdefault(m.group(1), os.path.relpath(path, os.path.dirname(src)))
    return edges


def cmake_calls(text, command):
    """The argument lists of every `command(...)` call in a CMakeLists text, comments removed."""
    text = re.sub(r'#[^\n]*', '', text)
    calls = []
    for m in re.finditer(r'\b' + command + r'\s*\(', text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        calls.append(text[m.end():i - 1].split())
    return calls


def cmake_lists(root):
    for top in ('src', 'server', 'backend'):
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            if 'CMakeLists.txt' in files:
                yield os.path.join(dirpath, 'CMakeLists.txt')


def libraries(root):
    """({library: set of linked libraries}, [(library, foreign source)])."""
    defined, links, foreign = {}, defaultdict(set), []
    for path in cmake_lists(root):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        here = os.path.relpath(os.path.dirname(path), root).replace(os.sep, '/')
        for args in cmake_calls(text, 'add_library'):
            if not args or 'ALIAS' in args or 'IMPORTED' in args:
                continue
            defined[args[0]] = here
            for a in args[1:]:
                m = re.search(r'(?:\$\{CMAKE_SOURCE_DIR\}/|\.\./)*(src/[^\s)]+\.(?:cpp|cc|c))$', a)
                if not m:
                    continue
                parts = m.group(1).split('/')
                owner = '/'.join(parts[:2]) if parts[1] != 'platform' else '/'.join(parts[:3])
                mine = here if not here.startswith('src/platform') else '/'.join(here.split('/')[:3])
                if not mine.startswith(owner) and not owner.startswith(mine):
                    foreign.append((args[0], m.group(1)))
        for args in cmake_calls(text, 'target_link_libraries'):
            if args:
                links[args[0]].update(a for a in args[1:] if a not in ('PUBLIC', 'PRIVATE', 'INTERFACE'))
    graph = {lib: {d for d in links.get(lib, ()) if d in defined and d != lib} for lib in defined}
    return graph, foreign


def cycles(graph):
    """Strongly connected components with more than one node (Tarjan), each sorted."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(out)


def shortest_path(edges, members, start, goal):
    """The folders from start to goal (both included) along includes inside members, fewest steps."""
    before, queue = {start: None}, [start]
    for v in queue:
        if v == goal:
            break
        for w in sorted(edges.get(v, ())):
            if w in members and w not in before:
                before[w] = v
                queue.append(w)
    path = [goal]
    while path[-1] != start:
        path.append(before[path[-1]])
    return path[::-1]


def folder_loop(edges, comp):
    """A closed walk through every folder of a strongly connected group, as (from, to) steps:
    from the first folder, the shortest way to each folder not yet passed, then back."""
    members, walk, passed = set(comp), [comp[0]], {comp[0]}
    for goal in comp[1:] + [comp[0]]:
        if goal in passed and goal != comp[0]:
            continue
        for v in shortest_path(edges, members, walk[-1], goal)[1:]:
            walk.append(v)
            passed.add(v)
    return list(zip(walk, walk[1:]))


KINDS = ('folder-cycle', 'library-cycle', 'foreign-source')


def read_allowed(path):
    """(allowed findings, lines of an unknown kind)."""
    allowed, unknown = set(), []
    if path and os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                words = line.split('#', 1)[0].split()
                if not words:
                    continue
                kind, rest = words[0], words[1:]
                if kind not in KINDS:
                    unknown.append(f'{path}:{number}: unknown kind "{kind}" (one of {", ".join(KINDS)})')
                elif kind.endswith('-cycle'):
                    allowed.add((kind, tuple(sorted(rest))))
                else:
                    allowed.add((kind, tuple(rest)))
    return allowed, unknown


def find(root):
    """({(kind, names): text} of every finding, number of folders, number of libraries)."""
    findings = {}
    edges = folder_includes(os.path.join(root, 'src'))
    for comp in cycles(edges):
        steps = '; '.join(f'{edges[a][b]} includes {b}/' for a, b in folder_loop(edges, comp))
        findings[('folder-cycle', tuple(comp))] = (
            'folders include each other round a loop: ' + ' '.join(f'src/{c}' for c in comp) + ': ' + steps)
    graph, foreign = libraries(root)
    for comp in cycles(graph):
        findings[('library-cycle', tuple(comp))] = 'libraries link in a cycle: ' + ' '.join(comp)
    for lib, path in foreign:
        findings[('foreign-source', (lib, path))] = f'{lib} is built from {path}, a source of another folder'
    return findings, len(edges), len(graph)


def check(root, allowed_file):
    findings, folders, libs = find(root)
    allowed, unknown = read_allowed(allowed_file)
    failures = [text for key, text in sorted(findings.items()) if key not in allowed]
    stale = [' '.join((k,) + v) for k, v in sorted(allowed) if (k, v) not in findings]
    for text in unknown + failures:
        print('dependency check: ' + text)
    for line in stale:
        print(f'dependency check: "{line}" is allowed but no longer happens: remove it from the allowed list')
    kept = sum(1 for key in findings if key in allowed)
    print(f'dependency check: {folders} folders, {libs} libraries, '
          f'{len(failures)} new findings, {kept} allowed, {len(stale)} stale'
          + (f', {len(unknown)} unknown allowed lines' if unknown else ''))
    return 0 if not failures and not stale and not unknown else 1


def self_test():
    """Plants each kind of finding in a small tree and checks that it is caught."""
    tmp = tempfile.mkdtemp(prefix='check-deps-')
    try:
        def write(rel, text):
            path = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)

        write('src/low/Low.hpp', '#pragma once\n')
        write('src/high/High.cpp', '#include "low/Low.hpp"\n')
        write('src/low/CMakeLists.txt', 'add_library(low STATIC Low.cpp)\n')
        write('src/high/CMakeLists.txt', 'add_library(high STATIC High.cpp)\ntarget_link_libraries(high PUBLIC low)\n')
        assert check(tmp, None) == 0, 'a clean tree must pass'
        allowed = os.path.join(tmp, 'allowed.txt')
        write('src/low/Low.cpp', '#include "high/High.hpp"\n')
        assert check(tmp, None) == 1, 'a folder pair must fail'
        write('allowed.txt', 'folder-cycle low high\n')
        assert check(tmp, allowed) == 0, 'an allowed pair must pass'
        write('allowed.txt', 'folder-cycle low high\nfolders high low\n')
        assert check(tmp, allowed) == 1, 'a line of an unknown kind must fail'
        os.remove(os.path.join(tmp, 'src/low/Low.cpp'))
        write('allowed.txt', 'folder-cycle high low\n')
        assert check(tmp, allowed) == 1, 'a stale allowance must fail'

        # Three folders round a loop, none of them including another back: no pair shows it.
        write('src/one/One.hpp', '#include "two/Two.hpp"\n')
        write('src/two/Two.cpp', '#include "low/Low.hpp"\n#include "three/Three.hpp"\n')
        write('src/three/sub/Three.cpp', '#include "one/One.hpp"\n')
        findings, _, _ = find(tmp)
        loop = findings.get(('folder-cycle', ('one', 'three', 'two')), '')
        for step in ('src/one/One.hpp includes two/', 'src/two/Two.cpp includes three/',
                     'src/three/sub/Three.cpp includes one/'):
            assert step in loop, f'the three-folder loop must name "{step}": {loop!r}'
        assert len(findings) == 1, f'only the loop is a finding: {sorted(findings)}'
        assert check(tmp, None) == 1, 'a three-folder loop must fail'
        write('allowed.txt', 'folder-cycle two one three\n')
        assert check(tmp, allowed) == 0, 'an allowed loop must pass, its names in any order'

        # A fourth folder joining the loop through `two` makes one bigger group, named step by step.
        write('src/four/Four.cpp', '#include "two/Two.hpp"\n')
        write('src/two/More.cpp', '#include "four/Four.hpp"\n')
        findings, _, _ = find(tmp)
        loop = findings.get(('folder-cycle', ('four', 'one', 'three', 'two')), '')
        for step in ('includes two/', 'includes three/', 'includes one/', 'src/four/Four.cpp includes two/',
                     'src/two/More.cpp includes four/'):
            assert step in loop, f'the four-folder group must name "{step}": {loop!r}'
        assert check(tmp, allowed) == 1, 'a grown loop is a new finding and its old allowance stale'
        for rel in ('src/one/One.hpp', 'src/two/Two.cpp', 'src/three/sub/Three.cpp', 'src/four/Four.cpp',
                    'src/two/More.cpp'):
            os.remove(os.path.join(tmp, rel))
        assert check(tmp, None) == 0, 'the tree is clean again'

        write('src/low/CMakeLists.txt', 'add_library(low STATIC Low.cpp)\ntarget_link_libraries(low\n  PRIVATE high)\n')
        assert check(tmp, None) == 1, 'a library cycle must fail'
        write('src/low/CMakeLists.txt', 'add_library(low STATIC Low.cpp ${CMAKE_SOURCE_DIR}/src/high/High.cpp)\n')
        assert check(tmp, None) == 1, 'a foreign source must fail'
    finally:
        shutil.rmtree(tmp)
    print('dependency check: self-test passed')
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    p.add_argument('--root', default=os.path.dirname(here), help='the source tree (default: this one)')
    p.add_argument('--allowed', default=os.path.join(here, 'deps-allowed.txt'), help='the allowed findings')
    p.add_argument('--self-test', action='store_true', help='check the checker on planted findings')
    a = p.parse_args()
    return self_test() if a.self_test else check(a.root, a.allowed)


if __name__ == '__main__':
    sys.exit(main())
