#!/usr/bin/python3
"""Checks that every link and picture in README.md and docs/*.md under a
folder (the clone, or an installed doc folder) leads somewhere: the file
exists beside the page that names it, and an #anchor names a heading of that
file. Web addresses are left alone. Prints each broken link with its page
and exits 1 if there is one.

    /usr/bin/python3 scripts/check-doc-links.py [FOLDER]
"""

import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^```.*?^```[ \t]*$", re.S | re.M)
CODE = re.compile(r"`[^`]*`")


def prose(text):
    """The text outside code blocks and code spans, where links count."""
    return CODE.sub("", FENCE.sub("", text))


def anchors(page):
    """The anchors of a page's headings, made as the usual Markdown renderers
    make them: lower case, punctuation dropped, spaces as hyphens, and a
    number after a repeated one."""
    seen = {}
    found = set()
    for line in FENCE.sub("", page.read_text(encoding="utf-8")).splitlines():
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", CODE.sub(lambda m: m.group(0)[1:-1], heading.group(1)).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def broken_links(page):
    for target in LINK.findall(prose(page.read_text(encoding="utf-8"))):
        if re.match(r"^[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        linked = (page.parent / path).resolve() if path else page
        if not linked.exists():
            yield f"{target}: no file {linked}"
        elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
            yield f"{target}: no heading with the anchor #{anchor} in {linked.name}"


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    pages = [folder / "README.md", *sorted((folder / "docs").glob("*.md"))]
    missing = [page for page in pages if not page.exists()]
    if missing:
        print(f"check-doc-links: {missing[0]} is missing; give the folder that holds README.md", file=sys.stderr)
        return 1
    faults = [f"{page}: {fault}" for page in pages for fault in broken_links(page)]
    for fault in faults:
        print(f"check-doc-links: {fault}", file=sys.stderr)
    print(f"check-doc-links: {len(pages)} pages, {len(faults)} broken links", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
