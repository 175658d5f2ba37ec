// What a person sees when the lessons cannot start: a sentence naming the cause, never a blank
// canvas, and an app that is not started on files it cannot trust.
import assert from 'node:assert/strict';
import {readFileSync, rmSync, truncateSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {address, copySite, open, session, statusText} from './browser.mjs';
import {misbehaviours, start} from './server.mjs';

// The page's verdict once its start has settled one way or the other.
async function outcome(page) {
  return page.evaluate(() =>
    window.gaslaws.ready.then(
      () => ({started: true}),
      (error) => ({started: false, message: error.message}),
    ),
  );
}

// Counts the page's starts of the app, which must not start on files it could not check.
function countStarts(page) {
  return page.evaluateOnNewDocument(() => {
    let factory;
    window.appStarts = 0;
    Object.defineProperty(window, 'createGaslaws', {
      configurable: true,
      get: () =>
        factory &&
        ((...args) => {
          window.appStarts += 1;
          return factory(...args);
        }),
      set: (value) => {
        factory = value;
      },
    });
  });
}

// The message is on show, in front of a hidden canvas.
async function shown(page) {
  return page.evaluate(() => {
    const box = document.getElementById('status').getBoundingClientRect();
    const canvas = getComputedStyle(document.getElementById('canvas')).visibility;
    return {message: box.width > 0 && box.height > 0, canvas};
  });
}

const flipMiddleByte = (file) => {
  const bytes = readFileSync(file);
  bytes[bytes.length >> 1] ^= 0x20;
  writeFileSync(file, bytes);
};

const cases = [
  {
    name: 'a missing file',
    file: 'data/scenes/Main Menu.json',
    change: (file) => rmSync(file),
    says: 'The file data/scenes/Main Menu.json could not be loaded (404).',
  },
  {
    name: 'a file changed in place',
    file: 'data/assets/Art/Common/Board.svg',
    change: flipMiddleByte,
    says: 'The file data/assets/Art/Common/Board.svg is damaged.',
  },
  {
    name: "the app's code changed in place",
    file: 'gaslaws.wasm',
    change: flipMiddleByte,
    says: 'The file gaslaws.wasm is damaged.',
  },
  {
    name: 'a file cut short',
    file: 'data/scenes/Syringe Selected.json',
    change: (file) => truncateSync(file, 100),
    says: 'The file data/scenes/Syringe Selected.json is damaged.',
  },
];

describe('the page when the lessons cannot start', () => {
  let opened;
  before(async () => {
    opened = await session();
  });
  after(() => opened?.close());

  for (const {name, file, change, says} of cases) {
    test(`${name} is named on the page`, async (t) => {
      const copy = copySite();
      t.after(copy.remove);
      change(path.join(copy.folder, file));
      const server = await start(copy.folder);
      t.after(() => server.stop());
      const {page} = await open(opened.browser, address(server, 'scene=Main%20Menu'), {
        prepare: countStarts,
      });
      assert.deepEqual(await outcome(page), {started: false, message: says});
      assert.equal(await statusText(page), says);
      assert.deepEqual(await shown(page), {message: true, canvas: 'hidden'});
      assert.equal(await page.evaluate(() => window.appStarts), 0);
      await page.close();
    });
  }

  // The page came in, and then the network went bad: there is no copy to start from yet.
  for (const mode of misbehaviours) {
    test(`a first visit with the server answering ${mode} says it needs a network`, async () => {
      const {page} = await open(opened.browser, address(opened.server, 'scene=Main%20Menu'), {
        prepare: async (prepared) => {
          await countStarts(prepared);
          opened.server.misbehave(mode, {except: ['index.html', 'page.js', 'page.css']});
        },
      });
      try {
        const says =
          'The lessons need a working internet connection the first time they open; ' +
          'please connect and reload the page.';
        assert.deepEqual(await outcome(page), {started: false, message: says});
        assert.equal(await statusText(page), says);
        assert.deepEqual(await shown(page), {message: true, canvas: 'hidden'});
        assert.equal(await page.evaluate(() => window.appStarts), 0);
      } finally {
        opened.server.misbehave(null);
        await page.close();
      }
    });
  }

  test('a page whose script did not load says so', async (t) => {
    const copy = copySite();
    t.after(copy.remove);
    rmSync(path.join(copy.folder, 'page.js'));
    const server = await start(copy.folder);
    t.after(() => server.stop());
    const {page} = await open(opened.browser, address(server, 'scene=Main%20Menu'));
    const notice = await page.$eval('#no-page-script', (element) => {
      const box = element.getBoundingClientRect();
      const text = element.textContent.replace(/\s+/g, ' ');
      return {text, shown: box.width > 0 && box.height > 0};
    });
    assert.deepEqual(notice, {
      text:
        "The lessons could not start because the page's script did not load; " +
        'please reload the page.',
      shown: true,
    });
    await page.close();
  });

  // A learner's page starts at the main menu instead (address.test.mjs); a test's is strict.
  test("the app's own refusal to start a driven page is on the page", async () => {
    const {page} = await open(opened.browser, address(opened.server, 'driver&scene=Nowhere'));
    assert.deepEqual(await outcome(page), {started: false, message: 'no scene named "Nowhere"'});
    assert.equal(await statusText(page), 'no scene named "Nowhere"');
    await page.close();
  });

  test('a browser without WebAssembly gets a sentence saying what it needs', async () => {
    const {page} = await open(opened.browser, address(opened.server, 'scene=Main%20Menu'), {
      prepare: (prepared) =>
        prepared.evaluateOnNewDocument(() => {
          delete window.WebAssembly;
        }),
    });
    const says =
      'This lesson app needs a browser with WebAssembly. ' +
      'Please open it in a current version of Chrome, Firefox, Safari or Edge.';
    assert.deepEqual(await outcome(page), {started: false, message: says});
    assert.equal(await statusText(page), says);
    assert.deepEqual(await shown(page), {message: true, canvas: 'hidden'});
    await page.close();
  });
});

