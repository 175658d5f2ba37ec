#!/usr/bin/env python3
"""Writes SITE/files.json: every file of the site folder (but files.json) with its size and
SHA-256, sorted by path, and a version that changes whenever any file's path or contents do.

    tools/site_manifest.py build/web/site
"""
import hashlib
import json
import os
import sys

MANIFEST = "files.json"
PARTIAL = MANIFEST + ".part"


def site_files(site):
    for folder, folders, names in os.walk(site):
        folders.sort()
        for name in names:
            full = os.path.join(folder, name)
            path = os.path.relpath(full, site).replace(os.sep, "/")
            if path not in (MANIFEST, PARTIAL):
                yield path, full


def describe(path, full):
    digest = hashlib.sha256()
    with open(full, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)
    return {"path": path, "bytes": os.path.getsize(full), "sha256": digest.hexdigest()}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: site_manifest.py SITE_FOLDER")
    site = sys.argv[1]
    files = sorted((describe(path, full) for path, full in site_files(site)),
                   key=lambda entry: entry["path"])
    whole = hashlib.sha256()
    for entry in files:
        whole.update(f'{entry["path"]}\0{entry["sha256"]}\n'.encode())
    manifest = {"version": whole.hexdigest()[:12], "files": files}
    # Written beside and then moved, so that a reader never sees half a list.
    target = os.path.join(site, MANIFEST)
    partial = os.path.join(site, PARTIAL)
    with open(partial, "w", encoding="utf-8") as out:
        json.dump(manifest, out, indent=1, ensure_ascii=False)
        out.write("\n")
    os.replace(partial, target)


if __name__ == "__main__":
    main()
