#!/usr/bin/env python3
"""Fails when a source folder includes a layer it does not build on.

Every include of the program is written from src/, so the folder of an include names the
layer it belongs to. The table below is the dependency graph; it has no cycles."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')

SEAM = {'platform'}
UI = {'ui/kit', 'app', 'engine'} | SEAM
ALLOWED = {
    'platform': SEAM,
    'platform/qt': SEAM | {'platform/qt'},
    'platform/linux': SEAM | {'platform/linux'},
    'platform/sim': SEAM | {'platform/sim'},
    'platform/mac': SEAM | {'platform/mac'},
    'engine': SEAM | {'engine'},
    'app': SEAM | {'engine', 'app'},
    'ui/kit': {'ui/kit'},
    'ui/panel': UI | {'ui/panel'},
    'ui/settings': UI | {'ui/settings', 'platform/qt'},
    'ui/onboarding': UI | {'ui/onboarding', 'platform/qt'},
    'ui/simulator': UI | {'ui/simulator', 'platform/sim'},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(folder):
    """The longest table entry that the folder lies in; None for the composition root."""
    best = None
    for name in ALLOWED:
        if folder == name or folder.startswith(name + '/'):
            if best is None or len(name) > len(best):
                best = name
    return best


def main():
    faults = []
    for dirpath, _, files in os.walk(ROOT):
        folder = os.path.relpath(dirpath, ROOT).replace(os.sep, '/')
        layer = layer_of(folder)
        if layer is None:
            continue  # src/main and anything new on top sees everything
        for name in files:
            if not name.endswith(('.h', '.cpp', '.mm')):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for include in INCLUDE.findall(text):
                if '/' not in include:
                    continue  # a neighbour in the same folder
                target = layer_of(os.path.dirname(include))
                if target is None or target not in ALLOWED[layer]:
                    faults.append(f'{folder}/{name}: includes "{include}"')
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) cross the layers')
        return 1
    print('layers: every include follows the dependency graph')
    return 0


if __name__ == '__main__':
    sys.exit(main())
