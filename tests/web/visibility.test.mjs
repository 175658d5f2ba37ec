// A hidden page is quiet and still: its sound suspends and it runs no frames, and shown again the
// lesson goes on where it was instead of catching up on the time away.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, objectAt, open, session, started, state, until} from './browser.mjs';

// Counts the page's animation frame requests and keeps its audio contexts; `setShown` stands in
// for the browser hiding the tab or showing it again.
function watch(page) {
  return page.evaluateOnNewDocument(() => {
    window.frameRequests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
      window.frameRequests += 1;
      return request(callback);
    };
    window.audioContexts = [];
    const Original = window.AudioContext;
    window.AudioContext = class extends Original {
      constructor(...args) {
        super(...args);
        window.audioContexts.push(this);
      }
    };
    window.setShown = (shown) => {
      const value = shown ? 'visible' : 'hidden';
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => value});
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => !shown});
      document.dispatchEvent(new Event('visibilitychange'));
    };
  });
}

const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

test('a hidden lesson plays no sound, runs no frames and goes on where it was', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, 'scene=Syringe%20Selected&seed=2'), {
    prepare: watch,
  });
  await started(page, 'firstFrame');
  const audio = () => page.evaluate(() => window.audioContexts.map((context) => context.state));
  const typed = async () => objectAt(await state(page), 'Canvas/Dialogue Box/Text').text;
  // A key is the learner's first gesture, which lets the page's sound start.
  await page.keyboard.press('Shift');
  await until(page, 'some of the first page typed', (current) => current.time > 0.5);
  assert.deepEqual(await audio(), ['running']);

  await page.evaluate(() => window.setShown(false));
  const hidden = await state(page);
  const text = await typed();
  const requests = await page.evaluate(() => window.frameRequests);
  await pause(1.5);
  assert.deepEqual(await audio(), ['suspended']);
  // The frame asked for before the page hid may still come, and asks for no other.
  assert.ok((await page.evaluate(() => window.frameRequests)) <= requests + 1);
  const still = await state(page);
  assert.ok(still.time - hidden.time <= 1 / 30, `the clock ran on hidden: ${still.time}`);
  assert.equal(await typed(), text);

  // A key while hidden (a stray one reaching the page) wakes no sound.
  await page.keyboard.press('Shift');
  assert.deepEqual(await audio(), ['suspended']);

  await page.evaluate(() => window.setShown(true));
  await until(page, 'the lesson going on', (current) => current.time > still.time + 0.1);
  const back = await state(page);
  // Frames of a sixtieth of a second from where the clock stood: no leap over the time away.
  assert.ok(back.time - still.time < 0.6, `the clock leapt from ${still.time} to ${back.time}`);
  const goneOn = await typed();
  assert.ok(goneOn.startsWith(text) && goneOn.length > text.length, goneOn);
  assert.deepEqual(await audio(), ['running']);
  assert.deepEqual(problems, []);
});
