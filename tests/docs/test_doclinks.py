#!/usr/bin/env python3
"""Checks the README and docs/ as a reader follows them: every relative link names a page that exists
and, with #anchor, a heading of that page (as a Markdown viewer makes heading anchors: lower case,
punctuation dropped, blanks as hyphens, Chinese kept); every page of docs/ is reached from the README
by following links. Prints one line per fault and exits 1 on any."""
import os
import re
import sys

LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"#{1,6}\s+(.*)")


def anchor_of(heading):
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def prose_lines(path):
    """The lines of a page outside fenced code blocks, where a link is a link."""
    fenced = False
    with open(path, encoding="utf-8") as page:
        for line in page:
            if line.startswith("```"):
                fenced = not fenced
            elif not fenced:
                yield line


def anchors(path):
    found = set()
    for line in prose_lines(path):
        match = HEADING.match(line)
        if match:
            found.add(anchor_of(match.group(1)))
    return found


def check(root):
    root = os.path.abspath(root)
    faults = []
    readme = os.path.join(root, "README.md")
    pages = {readme}
    for folder, _, files in os.walk(os.path.join(root, "docs")):
        pages.update(os.path.join(folder, f) for f in files if f.endswith(".md"))

    links = {}
    for page in sorted(pages):
        links[page] = set()
        for line in prose_lines(page):
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target):
                    continue
                path, _, anchor = target.partition("#")
                goal = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                shown = os.path.relpath(page, root)
                if not os.path.exists(goal):
                    faults.append(f"{shown}: link to {target}: no such page")
                    continue
                if os.path.isdir(goal):
                    continue
                if anchor and anchor not in anchors(goal):
                    faults.append(f"{shown}: link to {target}: no such heading")
                links[page].add(goal)

    reached, todo = {readme}, [readme]
    while todo:
        for goal in links.get(todo.pop(), ()):
            if goal not in reached:
                reached.add(goal)
                todo.append(goal)
    for page in sorted(pages - reached):
        faults.append(f"{os.path.relpath(page, root)}: not reached from README.md")
    return faults


if __name__ == "__main__":
    faults = check(sys.argv[1] if len(sys.argv) > 1 else ".")
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)
