#!/usr/bin/env python3
"""Writes a page of the app's own documents from its markdown: the teacher notes are written
once, in docs/teacher-notes.md, and shipped as a page that opens in any browser, offline.

    tools/notes_page.py SOURCE.md PAGE.html [--style FILE.css] [--app-link URL]

The markdown is the part of it that the notes use: headings (#), paragraphs, lists (-, *, 1.)
whose items may go on over indented lines, tables (| a | b | over |---|---:|), fenced code
(```), and inline **strong**, *emphasis* and `code`; a backslash keeps the punctuation after it
as it is (\\*, \\|). Every character of the text is escaped for HTML. The stylesheet goes into the
page itself, so that the page is one file wherever it lies; --app-link puts a link back to the
app at its top.
"""
import argparse
import base64
import hashlib
import html
import os
import re
import sys

HEADING = re.compile(r"^(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$")
FENCE = re.compile(r"^(`{3,})[ \t]*([\w+-]*)[ \t]*$")
BULLET = re.compile(r"^[-*][ \t]+(.*)$")
NUMBERED = re.compile(r"^\d{1,9}\.[ \t]+(.*)$")
DELIMITER = re.compile(r"^\|?[ \t]*:?-+:?[ \t]*(\|[ \t]*:?-+:?[ \t]*)*\|?[ \t]*$")
# A table column's alignment is a class, not a style attribute, so that the page's policy can
# allow its one style block by its hash and nothing else.
ALIGNMENT_STYLE = "\n".join(f"th.{side}, td.{side} {{ text-align: {side}; }}"
                             for side in ("center", "right"))
# Where an escaped character waits while emphasis is found: a character of Unicode's private
# use area that no text of the notes holds.
HELD = 0xE000


class Refused(Exception):
    """The markdown asks for something this converter does not do; the message names the line."""


def escape(text):
    return html.escape(text, quote=True)


def hold(character):
    return chr(HELD + ord(character))


def release(text):
    return re.sub("[\ue000-\ue0ff]", lambda found: escape(chr(ord(found.group()) - HELD)), text)


def emphasis(text):
    """Escaped text with its **strong** and *emphasis* marked up."""
    text = re.sub(r"\*\*(?=\S)(.+?)(?<=\S)\*\*", r"<strong>\1</strong>", text)
    return re.sub(r"\*(?=[^\s*])(.+?)(?<=[^\s*])\*", r"<em>\1</em>", text)


def inline(text):
    """One line or cell of markdown as HTML: code spans first, as their text is never marked up."""
    out = []
    plain = []
    i = 0
    while i < len(text):
        character = text[i]
        if character == "\\" and i + 1 < len(text) and not text[i + 1].isalnum() \
                and not text[i + 1].isspace() and ord(text[i + 1]) < 128:
            plain.append(hold(text[i + 1]))
            i += 2
            continue
        if character == "`":
            run = len(text[i:]) - len(text[i:].lstrip("`"))
            ticks = text[i:i + run]
            end = text.find(ticks, i + run)
            while end != -1 and text[end + run:end + run + 1] == "`":
                end = text.find(ticks, end + run + 1)
            if end != -1:
                out.append(release(emphasis(escape("".join(plain)))))
                plain = []
                code = text[i + run:end]
                if code.startswith(" ") and code.endswith(" ") and code.strip():
                    code = code[1:-1]
                out.append("<code>" + escape(code) + "</code>")
                i = end + run
                continue
            plain.append(ticks)
            i += run
            continue
        plain.append(character)
        i += 1
    out.append(release(emphasis(escape("".join(plain)))))
    return "".join(out)


def plain_text(text):
    """The words of a heading, without its marks: for the page's title and the heading's id."""
    return html.unescape(re.sub(r"<[^>]*>", "", inline(text)))


def slug(text, taken):
    base = re.sub(r"[^\w]+", "-", plain_text(text).lower()).strip("-") or "section"
    name, count = base, 2
    while name in taken:
        name = f"{base}-{count}"
        count += 1
    taken.add(name)
    return name


def cells(line):
    """The cells of a table row, split at the pipes that are not escaped."""
    line = line.strip()
    if line.startswith("|"):
        line = line[1:]
    if line.endswith("|") and not line.endswith("\\|"):
        line = line[:-1]
    found, current, i = [], [], 0
    while i < len(line):
        if line[i] == "\\" and i + 1 < len(line):
            # A pipe escaped is the table's own business, even inside code; other escapes are
            # the cell's.
            current.append("|" if line[i + 1] == "|" else line[i:i + 2])
            i += 2
            continue
        if line[i] == "|":
            found.append("".join(current).strip())
            current = []
        else:
            current.append(line[i])
        i += 1
    found.append("".join(current).strip())
    return found


def alignments(delimiter):
    aligned = []
    for cell in cells(delimiter):
        if cell.startswith(":") and cell.endswith(":"):
            aligned.append("center")
        elif cell.endswith(":"):
            aligned.append("right")
        else:
            aligned.append(None)
    return aligned


def table(rows, number):
    header, aligned, body = cells(rows[0]), alignments(rows[1]), [cells(row) for row in rows[2:]]
    if len(aligned) != len(header):
        raise Refused(f"line {number + 1}: the table's delimiter row has {len(aligned)} cells "
                      f"for {len(header)} headings")

    def row(values, tag):
        out = []
        for column in range(len(header)):
            value = values[column] if column < len(values) else ""
            kind = f' class="{aligned[column]}"' if aligned[column] else ""
            out.append(f"<{tag}{kind}>{inline(value)}</{tag}>")
        return "<tr>" + "".join(out) + "</tr>"

    lines = ['<div class="table"><table>', "<thead>" + row(header, "th") + "</thead>", "<tbody>"]
    for offset, values in enumerate(body):
        if len(values) > len(header):
            raise Refused(f"line {number + 3 + offset}: a row of {len(values)} cells in a table "
                          f"of {len(header)} columns")
        lines.append(row(values, "td"))
    lines.append("</tbody></table></div>")
    return "\n".join(lines)


def starts_block(line, following):
    return (not line.strip() or HEADING.match(line) or FENCE.match(line) or BULLET.match(line)
            or NUMBERED.match(line)
            or (line.lstrip().startswith("|") and following is not None
                and DELIMITER.match(following)))


def convert(markdown):
    """The body of the page and its title (the first heading's words)."""
    lines = markdown.splitlines()
    out, ids, title = [], set(), None
    i = 0

    def following(index):
        return lines[index + 1] if index + 1 < len(lines) else None

    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        fence = FENCE.match(line)
        if fence:
            end = i + 1
            while end < len(lines) and lines[end].strip() != fence.group(1):
                end += 1
            if end == len(lines):
                raise Refused(f"line {i + 1}: the fenced block is never closed")
            kind = f' class="language-{fence.group(2)}"' if fence.group(2) else ""
            code = "\n".join(lines[i + 1:end])
            out.append(f"<pre><code{kind}>{escape(code)}</code></pre>")
            i = end + 1
            continue
        heading = HEADING.match(line)
        if heading:
            level, text = len(heading.group(1)), heading.group(2)
            if title is None:
                title = plain_text(text)
            out.append(f'<h{level} id="{slug(text, ids)}">{inline(text)}</h{level}>')
            i += 1
            continue
        if line.lstrip().startswith("|") and following(i) is not None \
                and DELIMITER.match(following(i)):
            end = i + 2
            while end < len(lines) and lines[end].lstrip().startswith("|"):
                end += 1
            out.append(table(lines[i:end], i))
            i = end
            continue
        if BULLET.match(line) or NUMBERED.match(line):
            pattern = BULLET if BULLET.match(line) else NUMBERED
            tag = "ul" if pattern is BULLET else "ol"
            items = []
            while i < len(lines) and pattern.match(lines[i]):
                item = [pattern.match(lines[i]).group(1)]
                i += 1
                while i < len(lines) and lines[i].strip() and (
                        lines[i].startswith("  ") or not starts_block(lines[i], following(i))):
                    item.append(lines[i].strip())
                    i += 1
                items.append("<li>" + inline(" ".join(item)) + "</li>")
            out.append(f"<{tag}>\n" + "\n".join(items) + f"\n</{tag}>")
            continue
        paragraph = [line.strip()]
        i += 1
        while i < len(lines) and not starts_block(lines[i], following(i)):
            paragraph.append(lines[i].strip())
            i += 1
        out.append("<p>" + inline(" ".join(paragraph)) + "</p>")
    return "\n".join(out), title


def page(markdown, style="", app_link=None):
    body, title = convert(markdown)
    title = title or "Gas Laws"
    back = ""
    if app_link is not None:
        back = (f'<nav class="bar"><a class="back" href="{escape(app_link)}">'
                "Back to the lessons</a></nav>\n")
    sheet = "\n" + "\n".join(part for part in (style.strip(), ALIGNMENT_STYLE) if part) + "\n"
    # The page runs nothing and loads nothing: its own style block, by its hash, is all it allows.
    digest = base64.b64encode(hashlib.sha256(sheet.encode()).digest()).decode()
    policy = f"default-src 'none'; style-src 'sha256-{digest}'; base-uri 'none'; form-action 'none'"
    return ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<meta http-equiv=\"Content-Security-Policy\" content=\"{policy}\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta name=\"theme-color\" content=\"#16233A\">\n"
            f"<title>{escape(title)}</title>\n"
            f"<style>{sheet}</style>\n"
            f"</head>\n<body>\n{back}<main>\n{body}\n</main>\n</body>\n</html>\n")


def main():
    parser = argparse.ArgumentParser(description="Writes a page from the app's markdown.")
    parser.add_argument("source")
    parser.add_argument("page")
    parser.add_argument("--style", help="a stylesheet to put into the page")
    parser.add_argument("--app-link", help="the address of the app, for a link back to it")
    arguments = parser.parse_args()
    with open(arguments.source, encoding="utf-8") as source:
        markdown = source.read()
    style = ""
    if arguments.style:
        with open(arguments.style, encoding="utf-8") as sheet:
            style = sheet.read()
    try:
        written = page(markdown, style, arguments.app_link)
    except Refused as problem:
        sys.exit(f"{arguments.source}: {problem}")
    # Written beside and then moved, so that a reader never finds half a page.
    partial = arguments.page + ".part"
    with open(partial, "w", encoding="utf-8", newline="\n") as out:
        out.write(written)
    os.replace(partial, arguments.page)


if __name__ == "__main__":
    main()
