// The browser build's fonts are cut down to the characters gathered from the sources; every text
// that the app shows in any scene, typed out, and every text of the syringe walk, must still have
// each of its characters in each font, or the browser would draw it in another font.
import assert from 'node:assert/strict';
import {readdirSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {address, drive, open, session, site, started, state} from './browser.mjs';
import {readWalk} from './walk.mjs';

// The characters a TrueType font maps to a glyph, from its cmap's Unicode subtable (format 4 or
// 12).
function mappedCharacters(file) {
  const bytes = readFileSync(file);
  const tables = bytes.readUInt16BE(4);
  let cmap = -1;
  for (let table = 0; table < tables; ++table) {
    const record = 12 + 16 * table;
    const tag = bytes.toString('latin1', record, record + 4);
    if (tag === 'cmap') cmap = bytes.readUInt32BE(record + 8);
  }
  assert.ok(cmap >= 0, `${file} has no cmap`);
  const subtables = [];
  for (let index = 0; index < bytes.readUInt16BE(cmap + 2); ++index) {
    const record = cmap + 4 + 8 * index;
    const at = cmap + bytes.readUInt32BE(record + 4);
    if (bytes.readUInt16BE(record) !== 1) subtables.push({at, format: bytes.readUInt16BE(at)});
  }
  const mapped = new Set();
  const wide = subtables.find((subtable) => subtable.format === 12);
  if (wide) {
    for (let group = 0; group < bytes.readUInt32BE(wide.at + 12); ++group) {
      const at = wide.at + 16 + 12 * group;
      for (let code = bytes.readUInt32BE(at); code <= bytes.readUInt32BE(at + 4); ++code) {
        mapped.add(String.fromCodePoint(code));
      }
    }
    return mapped;
  }
  const basic = subtables.find((subtable) => subtable.format === 4);
  assert.ok(basic, `${file} has no Unicode cmap`);
  const segments = bytes.readUInt16BE(basic.at + 6) / 2;
  const ends = basic.at + 14;
  const starts = ends + 2 * segments + 2;
  const deltas = starts + 2 * segments;
  const ranges = deltas + 2 * segments;
  for (let segment = 0; segment < segments; ++segment) {
    const end = bytes.readUInt16BE(ends + 2 * segment);
    const delta = bytes.readUInt16BE(deltas + 2 * segment);
    const range = bytes.readUInt16BE(ranges + 2 * segment);
    const start = bytes.readUInt16BE(starts + 2 * segment);
    for (let code = start; code <= end && code < 0xffff; ++code) {
      const glyph = range
        ? bytes.readUInt16BE(ranges + 2 * segment + range + 2 * (code - start))
        : (code + delta) & 0xffff;
      if (glyph !== 0) mapped.add(String.fromCodePoint(code));
    }
  }
  return mapped;
}

// Lines that take a scene through its typing, and a lesson into its free mode, where the board,
// the instruments and the panels show their texts.
const lines = [
  'frames 900',
  'state',
  'tap "Skip Lesson"',
  'frames 300',
  'state',
  'tap "Notebook Button"',
  'frames 30',
  'state',
];

let opened;
before(async () => {
  opened = await session();
});
after(() => opened?.close());

async function shownTexts() {
  const texts = new Set(
    readWalk('syringe')
      .steps.filter((step) => 'text' in step)
      .map((step) => step.is),
  );
  const scenes = readdirSync(path.join(site, 'data/scenes'))
    .filter((name) => name.endsWith('.json'))
    .map((name) => name.slice(0, -'.json'.length));
  for (const scene of scenes) {
    const {page} = await open(
      opened.browser,
      address(opened.server, `driver&scene=${encodeURIComponent(scene)}`),
    );
    await started(page);
    for (const line of lines) {
      if (line === 'state') {
        for (const object of (await state(page)).objects) if (object.text) texts.add(object.text);
      } else {
        await drive(page, line);
      }
    }
    await page.close();
  }
  return texts;
}

test("every text the app shows is in the browser's fonts", async () => {
  const texts = await shownTexts();
  assert.ok(texts.size > 100, `only ${texts.size} texts`);
  const characters = new Set([...texts].join(''));
  for (const font of readdirSync(path.join(site, 'fonts'))) {
    const mapped = mappedCharacters(path.join(site, 'fonts', font));
    // Line breaks and tabs are the layout's, not glyphs.
    const drawn = (character) => character >= ' ';
    const missing = [...characters].filter(
      (character) => drawn(character) && !mapped.has(character),
    );
    assert.deepEqual(missing, [], `${font} lacks ${missing.join(' ')}`);
  }
});
