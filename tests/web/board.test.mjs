// What the page shows, not just what the app holds: after the syringe walk the solution board is
// drawn in its chalkboard green and its lines in chalk where the state puts them.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, open, session, started, state} from './browser.mjs';
import {canvasBox, pageRect, rectOf, sceneSizes} from './layout.mjs';
import {readWalk, walk} from './walk.mjs';

const board = 'Canvas/Solution Board';
const lines = [1, 2, 3, 4].map((number) => `${board}/Line ${number}`);
const chalkboard = [0x23, 0x40, 0x3a];  // the writing surface of Art/Common/Board
const chalk = [0xf4, 0xf1, 0xe8];  // the lines' text colour in the scene file

// For each page rectangle, the share of the screenshot's pixels within a small distance of each
// colour. The PNG is decoded by the browser itself, in a blank page of its own.
async function shares(browser, png, rects, colours) {
  const blank = await browser.newPage();
  try {
    return await blank.evaluate(
      async (data, rects, colours) => {
        const bytes = Uint8Array.from(atob(data), (character) => character.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return rects.map((rect) => {
          const x = Math.round(rect.x);
          const y = Math.round(rect.y);
          const width = Math.max(1, Math.round(rect.width));
          const height = Math.max(1, Math.round(rect.height));
          const pixels = context.getImageData(x, y, width, height).data;
          const counts = colours.map(() => 0);
          for (let pixel = 0; pixel < pixels.length; pixel += 4) {
            colours.forEach((colour, which) => {
              const near = (value, channel) => Math.abs(pixels[pixel + channel] - value) <= 24;
              if (colour.every(near)) counts[which] += 1;
            });
          }
          return counts.map((count) => count / (width * height));
        });
      },
      Buffer.from(png).toString('base64'),
      rects,
      colours,
    );
  } finally {
    await blank.close();
  }
}

test('the finished syringe board is drawn green, with chalk where its lines are', async (t) => {
  const walked = readWalk('syringe');
  const sizes = sceneSizes(walked.scene);
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(
    browser,
    address(server, `driver&scene=${encodeURIComponent(walked.scene)}`),
  );
  await started(page);
  const box = await canvasBox(page);

  // Before the walk the lines are empty: chalk there later is the walk's text.
  const look = async () => {
    const current = await state(page);
    const surface = pageRect(box, rectOf(current, sizes, board), 0.06);
    const rects = [surface, ...lines.map((line) => pageRect(box, rectOf(current, sizes, line)))];
    return shares(browser, await page.screenshot({type: 'png'}), rects, [chalkboard, chalk]);
  };
  const before = await look();
  await walk(page, walked.steps);
  const [surface, ...written] = await look();

  assert.ok(surface[0] > 0.5, `the board is green in ${surface[0]} of its surface`);
  for (const [index, line] of lines.entries()) {
    const blank = before[index + 1][1];
    assert.ok(blank < 0.002, `${line} has chalk before the walk: ${blank}`);
    assert.ok(written[index][1] > 0.004, `${line} has chalk in only ${written[index][1]} of it`);
  }

  // A driven page has no frames of its own, yet a window that changes size (which clears the
  // canvas) shows the board again at once.
  await page.setViewport({width: 1000, height: 700});
  await page.waitForFunction(() => document.getElementById('canvas').width === 1000);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const resized = await canvasBox(page);
  const current = await state(page);
  const [[green]] = await shares(
    browser,
    await page.screenshot({type: 'png'}),
    [pageRect(resized, rectOf(current, sizes, board), 0.06)],
    [chalkboard],
  );
  assert.ok(green > 0.5, `after the resize the board is green in only ${green} of its surface`);
  assert.deepEqual(problems, []);
});
