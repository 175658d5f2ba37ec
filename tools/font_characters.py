#!/usr/bin/env python3
"""Writes the characters that the app can show, for the browser build to cut its fonts down to:
every printable ASCII character (numbers, words, whatever a name or a number may hold) and every
other character that a scene file or the app's sources write (º, ₁, ³, ·, ×, …).

    tools/font_characters.py OUTPUT FOLDER...
"""
import os
import sys

READ = (".json", ".cpp", ".h")


def characters(folders):
    found = {chr(code) for code in range(0x20, 0x7F)}
    for top in folders:
        for folder, folders_below, names in os.walk(top):
            folders_below.sort()
            for name in sorted(names):
                if name.endswith(READ):
                    with open(os.path.join(folder, name), encoding="utf-8") as source:
                        found.update(c for c in source.read() if ord(c) >= 0xA0)
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: font_characters.py OUTPUT FOLDER...")
    output, folders = sys.argv[1], sys.argv[2:]
    text = "".join(sorted(characters(folders)))
    # Written only when it changes, so that the fonts are cut again only then.
    try:
        with open(output, encoding="utf-8") as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
