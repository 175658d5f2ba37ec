// The canvas draws again only what changed since the frame before, clipped to it: after every
// driver line the canvas must hold the very pixels of the same frame drawn whole, and a frame
// that changes nothing must not touch the canvas at all.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, drive, open, session, started} from './browser.mjs';

// Driver lines; each `frames N` runs as N single frames, each compared. `atMost`: the share of
// the canvas that a frame draws, on average (a half unless given).
const walks = [
  {
    name: 'the syringe moving its slider',
    scene: 'Syringe Selected',
    steps: [
      'frames 40',
      'tap "Skip Lesson"',
      'frames 5',
      'tap "Set Initial"',
      'frames 10',
      ...[3.4, 2.2, 4.7, 3].flatMap((value) => [`slide "Slider" ${value}`, 'frames 3']),
      'tap "Get Final"',
      'frames 30',
    ],
  },
  {
    name: 'the ball heating',
    scene: 'Ball Selected',
    // Growing, the ball is drawn from a larger raster scaled; once it has kept its size for a
    // while, from one of its own size again.
    steps: [
      'frames 2',
      'tap "Skip Lesson"',
      'frames 2',
      'tap "Candle"',
      'frames 40',
      'tap "Do Nothing"',
      'frames 45',
    ],
  },
  {
    name: 'the options panel easing in over the cooker boiling',
    scene: 'Pressure Cooker Selected',
    steps: [
      'frames 2',
      'tap "Skip Lesson"',
      'frames 20',
      'tap "Switcher"',
      'frames 20',
      'tap "Settings Button"',
      'frames 25',
    ],
  },
  {
    name: 'the spray can spraying',
    scene: 'Spray Paint Selected',
    steps: ['frames 2', 'tap "Skip Lesson"', 'frames 2', 'tap "Trigger"', 'frames 20'],
  },
  // The backdrop behind the menus moves every pixel whenever it scrolls.
  {name: 'the main menu with its backdrop scrolling', scene: 'Main Menu', steps: ['frames 20'], atMost: 1},
];

// Counts the page canvas's drawing calls, so that a test sees what a frame touched, and sums
// the area that its passes draw: each pass of a frame saves the context's state first (depth 0
// to 1) and clips there to its rect of the damage, or draws the whole canvas.
function countDrawing() {
  window.gaslawsCalls = 0;
  window.gaslawsArea = 0;
  const prototype = CanvasRenderingContext2D.prototype;
  const ours = (context) => context.canvas.id === 'canvas';
  let depth = 0;
  let pass = 0;
  let lastRect = 0;
  const wrap = (name, before) => {
    const original = prototype[name];
    prototype[name] = function (...parameters) {
      if (ours(this)) before(this, parameters);
      return original.apply(this, parameters);
    };
  };
  for (const name of ['fillRect', 'drawImage', 'fill', 'stroke', 'clip'])
    wrap(name, () => (window.gaslawsCalls += 1));
  wrap('save', (context) => {
    if (depth++ === 0) pass = context.canvas.width * context.canvas.height;
  });
  wrap('restore', () => {
    if (--depth === 0) window.gaslawsArea += pass;
  });
  wrap('rect', (context, [, , width, height]) => (lastRect = width * height));
  wrap('clip', () => {
    if (depth === 1) pass = lastRect;
  });
}

// The canvas as the damage left it against the same frame drawn whole: how many pixels differ,
// the first that does, and the drawing calls of each.
function compareWithWhole() {
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d');
  const read = () => context.getImageData(0, 0, canvas.width, canvas.height).data;
  const damaged = read();
  window.gaslaws.redrawWhole();
  const whole = read();
  let differing = 0;
  let first = null;
  const box = {left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity};
  for (let i = 0; i < damaged.length; i += 4) {
    if (damaged[i] === whole[i] && damaged[i + 1] === whole[i + 1] && damaged[i + 2] === whole[i + 2])
      continue;
    differing += 1;
    const at = i >> 2;
    box.left = Math.min(box.left, at % canvas.width);
    box.right = Math.max(box.right, at % canvas.width);
    box.top = Math.min(box.top, Math.floor(at / canvas.width));
    box.bottom = Math.max(box.bottom, Math.floor(at / canvas.width));
    if (!first) {
      const pixel = i >> 2;
      first = {
        x: pixel % canvas.width,
        y: Math.floor(pixel / canvas.width),
        damaged: [...damaged.subarray(i, i + 3)],
        whole: [...whole.subarray(i, i + 3)],
      };
    }
  }
  return {differing, first, box};
}

test('frames drawn by their damage are the whole frames, pixel for pixel', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  for (const {name, scene, steps, atMost = 0.5} of walks) {
    await t.test(name, async () => {
      const {page, problems} = await open(
        browser,
        address(server, `driver&scene=${encodeURIComponent(scene)}`),
        {prepare: (opened) => opened.evaluateOnNewDocument(countDrawing)},
      );
      // Half of 1920×1080, where every picture is scaled and edges fall between pixels.
      await page.setViewport({width: 960, height: 540});
      await started(page);
      await page.waitForFunction(() => document.getElementById('canvas').width === 960);
      await page.evaluate(() => window.gaslaws.redrawWhole());
      const lines = steps.flatMap((step) => {
        const count = /^frames (\d+)$/.exec(step);
        return count ? Array(Number(count[1])).fill('frames 1') : [step];
      });
      let area = 0;
      for (const [index, line] of lines.entries()) {
        await page.evaluate(() => (window.gaslawsArea = 0));
        await drive(page, line);
        area += await page.evaluate(() => window.gaslawsArea);
        const result = await page.evaluate(compareWithWhole);
        assert.equal(
          result.differing,
          0,
          `${scene}, line ${index + 1} (${line}): ${result.differing} pixels differ, the first ` +
            `${JSON.stringify(result.first)}, all within ${JSON.stringify(result.box)}`,
        );
      }
      const share = area / (lines.length * 960 * 540);
      assert.ok(share <= atMost, `${scene}: a frame drew ${share.toFixed(2)} of the canvas`);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

test('a frame that changes nothing makes no drawing calls', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(
    browser,
    address(server, `driver&scene=${encodeURIComponent('Ball Selected')}`),
    {prepare: (opened) => opened.evaluateOnNewDocument(countDrawing)},
  );
  await started(page);
  // The first page has typed itself out and waits, nothing on it moving.
  await drive(page, 'wait 12');
  await drive(page, 'frames 1');
  const calls = await page.evaluate(() => {
    window.gaslawsCalls = 0;
    for (let frame = 0; frame < 30; ++frame) window.gaslaws.drive('frames 1');
    return window.gaslawsCalls;
  });
  assert.equal(calls, 0);
  assert.deepEqual(problems, []);
});
