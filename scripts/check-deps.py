#!/usr/bin/env python3
"""Keeps the game's dependencies running one way.

Fails when
  - two folders of src/ include each other (`#include "a/..."` in b and `#include "b/..."` in a),
  - the static libraries defined by the project's CMakeLists.txt files link in a cycle,
  - a library is built from a source file of another folder of src/,
unless the finding is listed in scripts/deps-allowed.txt (one per line, `#` starts a comment):
    folders A B              A and B include each other (names in any order)
    library-cycle L1 L2 ...  these libraries link in a cycle (names in any order)
    foreign-source LIB PATH  LIB is built from PATH, which lives in another folder
An allowed finding that no longer occurs is reported too, so the list only shrinks.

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


def read_allowed(path):
    allowed = set()
    if path and os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for line in f:
                words = line.split('#', 1)[0].split()
                if not words:
                    continue
                kind, rest = words[0], words[1:]
                if kind in ('folders', 'library-cycle'):
                    allowed.add((kind, tuple(sorted(rest))))
                else:
                    allowed.add((kind, tuple(rest)))
    return allowed


def check(root, allowed_file):
    findings = {}
    edges = folder_includes(os.path.join(root, 'src'))
    for a in sorted(edges):
        for b in sorted(edges[a]):
            if a < b and a in edges.get(b, {}):
                findings[('folders', (a, b))] = (f'src/{a} and src/{b} include each other: '
                                                 f'{edges[a][b]} includes {b}/, {edges[b][a]} includes {a}/')
    graph, foreign = libraries(root)
    for comp in cycles(graph):
        findings[('library-cycle', tuple(comp))] = 'libraries link in a cycle: ' + ' '.join(comp)
    for lib, path in foreign:
        findings[('foreign-source', (lib, path))] = f'{lib} is built from {path}, a source of another folder'
    allowed = read_allowed(allowed_file)
    failures = [text for key, text in sorted(findings.items()) if key not in allowed]
    stale = [' '.join((k,) + v) for k, v in sorted(allowed) if (k, v) not in findings]
    for text in failures:
        print('dependency check: ' + text)
    for line in stale:
        print(f'dependency check: "{line}" is allowed but no longer happens: remove it from the allowed list')
    kept = len(findings) - len(failures)
    print(f'dependency check: {len(edges)} folders, {len(graph)} libraries, '
          f'{len(failures)} new findings, {kept} allowed, {len(stale)} stale')
    return 0 if not failures and not stale else 1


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
        write('src/low/Low.cpp', '#include "high/High.hpp"\n')
        assert check(tmp, None) == 1, 'a folder pair must fail'
        write(os.path.join(tmp, 'allowed.txt'), 'folders low high\n')
        assert check(tmp, os.path.join(tmp, 'allowed.txt')) == 0, 'an allowed pair must pass'
        os.remove(os.path.join(tmp, 'src/low/Low.cpp'))
        assert check(tmp, os.path.join(tmp, 'allowed.txt')) == 1, 'a stale allowance must fail'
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
