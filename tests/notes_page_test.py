#!/usr/bin/env python3
"""The converter of the app's markdown pages (tools/notes_page.py) on small fixtures: what it
writes for each kind of block, that no character of the text reaches the page unescaped, and
what it refuses."""
import base64
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")
sys.path.insert(0, TOOLS)
import notes_page  # noqa: E402

FIXTURE = """# Notes <for> "teachers" & 'pupils'

A paragraph *with emphasis*, **strong words** and `P₁ < P₂ && "V"`,
going on over a second line; \\*not emphasis\\* and a <b>tag</b>.

| quantity | value | note |
|---|---:|:---:|
| `P₁ = 2.37 atm` | 2.37 | a \\| pipe & *more* |
| V₁ | 3.63 |

- first item
  going on
- second <item> with `code`

1. one
2. two

## Notes <for> "teachers" & 'pupils'

```text
a < b && c > "d"
```
"""

BODY = """<h1 id="notes-for-teachers-pupils">Notes &lt;for&gt; &quot;teachers&quot; &amp; &#x27;pupils&#x27;</h1>
<p>A paragraph <em>with emphasis</em>, <strong>strong words</strong> and <code>P₁ &lt; P₂ &amp;&amp; &quot;V&quot;</code>, going on over a second line; *not emphasis* and a &lt;b&gt;tag&lt;/b&gt;.</p>
<div class="table"><table>
<thead><tr><th>quantity</th><th class="right">value</th><th class="center">note</th></tr></thead>
<tbody>
<tr><td><code>P₁ = 2.37 atm</code></td><td class="right">2.37</td><td class="center">a | pipe &amp; <em>more</em></td></tr>
<tr><td>V₁</td><td class="right">3.63</td><td class="center"></td></tr>
</tbody></table></div>
<ul>
<li>first item going on</li>
<li>second &lt;item&gt; with <code>code</code></li>
</ul>
<ol>
<li>one</li>
<li>two</li>
</ol>
<h2 id="notes-for-teachers-pupils-2">Notes &lt;for&gt; &quot;teachers&quot; &amp; &#x27;pupils&#x27;</h2>
<pre><code class="language-text">a &lt; b &amp;&amp; c &gt; &quot;d&quot;</code></pre>"""


class Converter(unittest.TestCase):
    def test_each_block_and_every_character_escaped(self):
        body, title = notes_page.convert(FIXTURE)
        self.assertEqual(body, BODY)
        self.assertEqual(title, "Notes <for> \"teachers\" & 'pupils'")

    def test_inline_marks(self):
        cases = [
            ("a *b* c", "a <em>b</em> c"),
            ("a **b** c", "a <strong>b</strong> c"),
            ("2 * 3 * 4", "2 * 3 * 4"),  # spaced stars multiply
            ("`*not* <em>`", "<code>*not* &lt;em&gt;</code>"),
            ("`` a ` b ``", "<code>a ` b</code>"),
            ("a ` alone", "a ` alone"),
            ("\\`not code\\`", "`not code`"),
            ("P₁V₁ = P₂V₂", "P₁V₁ = P₂V₂"),
        ]
        for markdown, html in cases:
            with self.subTest(markdown=markdown):
                self.assertEqual(notes_page.inline(markdown), html)

    def test_the_page_holds_its_style_and_its_link_back(self):
        page = notes_page.page("# Title\n\nText.\n", "p { color: red; }", "./?a=1&b=\"2\"")
        self.assertIn("<title>Title</title>", page)
        self.assertIn("<style>\np { color: red; }\n", page)
        self.assertIn('<a class="back" href="./?a=1&amp;b=&quot;2&quot;">', page)
        self.assertIn('<meta name="viewport"', page)
        self.assertNotIn('class="back"', notes_page.page("# Title\n", "", None))

    def test_the_policy_allows_the_style_block_and_nothing_else(self):
        page = notes_page.page(FIXTURE, "p { color: red; }", "./")
        policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page).group(1)
        sheet = re.search(r"<style>(.*?)</style>", page, re.S).group(1)
        digest = base64.b64encode(hashlib.sha256(sheet.encode()).digest()).decode()
        self.assertIn(f"style-src 'sha256-{digest}'", policy)
        self.assertIn("default-src 'none'", policy)
        # A style attribute would be refused under the policy: the table aligns by class.
        self.assertNotIn(" style=", page)
        self.assertIn("th.right, td.right { text-align: right; }", sheet)

    def test_what_it_cannot_convert_is_refused_with_its_line(self):
        cases = [
            ("text\n\n```\nnever closed\n", "line 3: the fenced block is never closed"),
            ("| a | b |\n|---|\n| 1 | 2 |\n", "line 1: the table's delimiter row has 1 cells"),
            ("| a | b |\n|---|---|\n| 1 | 2 | 3 |\n", "line 3: a row of 3 cells"),
        ]
        for markdown, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(notes_page.Refused) as refused:
                    notes_page.convert(markdown)
                self.assertIn(message, str(refused.exception))

    def test_the_command_writes_the_page_whole(self):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "notes.md")
            sheet = os.path.join(folder, "notes.css")
            target = os.path.join(folder, "notes.html")
            with open(source, "w", encoding="utf-8") as out:
                out.write(FIXTURE)
            with open(sheet, "w", encoding="utf-8") as out:
                out.write("main { margin: 0; }\n")
            subprocess.run([sys.executable, os.path.join(TOOLS, "notes_page.py"), source, target,
                            "--style", sheet, "--app-link", "./"], check=True)
            with open(target, encoding="utf-8") as written:
                page = written.read()
            self.assertEqual(sorted(os.listdir(folder)), ["notes.css", "notes.html", "notes.md"])
            self.assertTrue(page.startswith("<!DOCTYPE html>\n<html lang=\"en\">"))
            self.assertIn(BODY, page)
            self.assertIn("main { margin: 0; }", page)

            with open(source, "w", encoding="utf-8") as out:
                out.write("```\nopen\n")
            failed = subprocess.run([sys.executable, os.path.join(TOOLS, "notes_page.py"),
                                     source, target], capture_output=True, text=True)
            self.assertNotEqual(failed.returncode, 0)
            self.assertIn("notes.md: line 1: the fenced block is never closed", failed.stderr)


if __name__ == "__main__":
    unittest.main()
