#!/usr/bin/env python3
"""Fails, naming the includes, where the program's units include each other in
a circle, or where a sub-room of the page area includes one above it.

A unit is a header and its source together (PageLife.h and PageLife.cpp).
The page area's sub-rooms stand in the order of PAGE_FLOORS, lowest first;
rooms on one floor use each other not at all.
"""
import pathlib
import re
import sys

ROOMS = ["model", "diagnostics", "platform", "search", "page", "forms", "check"]
PAGE_FLOORS = [
    {"limits"},
    {"basics"},
    {"boundary"},
    {"legacy", "reading"},
    {"life"},
    {""},  # the page room's face, WebBrowser
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def units(root):
    """Each unit's name, folder and the unit names it includes."""
    found = {}
    for room in ROOMS:
        for path in sorted((root / room).rglob("*")):
            if path.suffix not in (".h", ".cpp") or "build" in path.parts:
                continue
            unit = path.stem
            folder = path.parent.relative_to(root).as_posix()
            entry = found.setdefault(unit, {"folder": folder, "includes": set()})
            for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
                name = pathlib.PurePosixPath(included).stem
                if name != unit:
                    entry["includes"].add(name)
    for entry in found.values():
        entry["includes"] &= set(found)
    return found


def circles(found):
    """One include path around each circle found, by depth-first search."""
    state = {}
    stack = []
    seen = []

    def visit(unit):
        state[unit] = "open"
        stack.append(unit)
        for next_unit in sorted(found[unit]["includes"]):
            if state.get(next_unit) == "open":
                seen.append(stack[stack.index(next_unit):] + [next_unit])
            elif next_unit not in state:
                visit(next_unit)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(found):
        if unit not in state:
            visit(unit)
    return seen


def floor(folder):
    if folder != "page" and not folder.startswith("page/"):
        return None
    sub = folder[len("page/"):] if folder.startswith("page/") else ""
    for number, rooms in enumerate(PAGE_FLOORS):
        if sub in rooms:
            return number
    return -1


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    found = units(root)
    faults = []
    for circle in circles(found):
        faults.append("circle: " + " -> ".join(circle))
    for unit, entry in sorted(found.items()):
        own = floor(entry["folder"])
        if own is None:
            continue
        if own < 0:
            faults.append(f"{entry['folder']}/{unit}: a folder of the page room with no floor")
            continue
        for included in sorted(entry["includes"]):
            other = floor(found[included]["folder"])
            if other is None:
                continue
            same_floor_elsewhere = other == own and found[included]["folder"] != entry["folder"]
            if other > own or same_floor_elsewhere:
                faults.append(
                    f"{entry['folder']}/{unit} includes {found[included]['folder']}/{included},"
                    " which is not below it")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
