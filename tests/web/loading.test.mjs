// A first visit loads little before the lessons show: the sounds come after the first frame, and
// the app copes with them coming in late: the music starts when its file is in, and a later file
// that cannot be had is named on the page as a first one is.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {readFileSync, rmSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {
  address,
  bytesBeforeFirstFrame,
  copySite,
  open,
  root,
  session,
  started,
  statusText,
} from './browser.mjs';

const music = 'data/assets/Sounds/BGMFunkSoul.ogg';

// Keeps every buffer source the page starts: its clip's length and whether it loops.
function watchSound(page) {
  return page.evaluateOnNewDocument(() => {
    window.soundsStarted = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.soundsStarted.push({seconds: this.buffer.duration, loop: this.loop});
      return start.apply(this, args);
    };
  });
}

test('a first visit loads less than 1 MB gzip-compressed before the first frame', async (t) => {
  const {server, browser, close} = await session(undefined, {gzip: true});
  t.after(close);
  const {page, problems} = await open(browser, address(server, 'scene=Main%20Menu'));
  const bytes = await bytesBeforeFirstFrame(page);
  assert.ok(bytes < 1e6, `${bytes} bytes before the first frame`);
  await page.evaluate(() => window.gaslaws.loaded);
  assert.deepEqual(problems, []);
});

test('the music starts once its file comes in after the first frame', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const release = server.hold(music);
  const {page, problems} = await open(browser, address(server, 'scene=Main%20Menu'), {
    prepare: watchSound,
  });
  await started(page, 'firstFrame');
  // The learner's first key lets sound start; the menu's music is asked for, but not in yet.
  await page.keyboard.press('Shift');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepEqual(await page.evaluate(() => window.soundsStarted), []);
  release();
  await page.evaluate(() => window.gaslaws.loaded);
  await page.waitForFunction(() => window.soundsStarted.some((sound) => sound.loop), {
    timeout: 10_000,
  });
  const looped = await page.evaluate(() => window.soundsStarted.filter((sound) => sound.loop));
  assert.equal(looped.length, 1);
  assert.ok(looped[0].seconds > 10, `music of ${looped[0].seconds} s`);
  assert.deepEqual(problems, []);
});

test('a sound missing after the first frame is named on the page', async (t) => {
  const copy = copySite();
  t.after(copy.remove);
  rmSync(path.join(copy.folder, music));
  const {server, browser, close} = await session(copy.folder);
  t.after(close);
  const {page} = await open(browser, address(server, 'scene=Main%20Menu'));
  await started(page, 'firstFrame');
  const says = `The file ${music} could not be loaded (404).`;
  const message = await page.evaluate(() => window.gaslaws.loaded.catch((error) => error.message));
  assert.equal(message, says);
  assert.equal(await statusText(page), says);
});

// The page has checked each file against files.json; what the app checks beyond that (a scene
// that its build got wrong) it checks after the first frame, and says on the page as before.
test('damaged data that the first scene does not use is named after the first frame', async (t) => {
  const copy = copySite();
  t.after(copy.remove);
  const scene = path.join(copy.folder, 'data/scenes/Ball Selected.json');
  writeFileSync(scene, readFileSync(scene, 'utf8').replace('{', '{"name": "A", "name": "B",'));
  const listed = spawnSync('python3', [path.join(root, 'tools/site_manifest.py'), copy.folder]);
  assert.equal(listed.status, 0, String(listed.stderr));
  const {server, browser, close} = await session(copy.folder);
  t.after(close);
  const {page} = await open(browser, address(server, 'scene=Main%20Menu'));
  await started(page, 'firstFrame');
  const message = await page.evaluate(() => window.gaslaws.loaded.catch((error) => error.message));
  assert.match(message, /^gaslaws: \/data\/scenes\/Ball Selected\.json: .*name/);
  assert.equal(await statusText(page), message);
});
