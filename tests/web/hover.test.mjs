// A mouse resting over a button of the page lightens it a shade, as in the window, and the shade
// goes when the mouse moves off.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, open, session, started, until} from './browser.mjs';
import {canvasBox, pagePoint} from './layout.mjs';

// The Start button's face beside its label, in canvas units (origin at the centre, y up).
const face = [-230, -70];

test('a mouse over Start lightens it until it moves off', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, 'scene=Main%20Menu&seed=5'), {
    prepare: (opened) => opened.setViewport({width: 1280, height: 720, hasTouch: true}),
  });
  await started(page, 'firstFrame');
  await until(page, 'the menu shown', (state) => state.scene === 'Main Menu');
  const box = await canvasBox(page);
  const point = pagePoint(box, face);
  const brightness = async () => {
    await new Promise((resolve) => setTimeout(resolve, 400));
    return page.evaluate(({x, y}) => {
      const canvas = document.getElementById('canvas');
      const bounds = canvas.getBoundingClientRect();
      const scale = canvas.width / bounds.width;
      const context = canvas.getContext('2d');
      const [r, g, b] = context.getImageData(
        Math.round((x - bounds.x) * scale),
        Math.round((y - bounds.y) * scale),
        1,
        1,
      ).data;
      return r + g + b;
    }, point);
  };
  const rest = await brightness();
  await page.mouse.move(point.x, point.y);
  const hovered = await brightness();
  assert.ok(hovered > rest + 20, `hovered ${hovered}, at rest ${rest}`);
  await page.mouse.move(box.x + 2, box.y + box.height - 2);
  assert.equal(await brightness(), rest);
  assert.deepEqual(problems, []);
});
