#!/usr/bin/env python3
"""Rewrites scene files in the house layout: short lists and objects on one line, keys in order."""
import json
import sys


def dump(value, indent=0, width=100):
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(v, indent + 2, width)
             for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(scene) + "\n")
