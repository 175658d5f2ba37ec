// The app running on its own frames, used as a person uses it: a mouse click and a finger's tap
// on Next turn the pages, and dragging the syringe's plunger moves its slider; on a screen with
// two device pixels to a CSS pixel, in a window that changes shape along the way.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, objectAt, open, session, started, until} from './browser.mjs';
import {canvasBox, pagePoint, rectOf, sceneSizes} from './layout.mjs';
import {readWalk} from './walk.mjs';

const scene = 'Syringe Selected';
const text = 'Canvas/Dialogue Box/Text';
const next = 'Canvas/Dialogue Box/Next Button';
const slider = 'Canvas/Syringe/Slider';
const handle = 'Canvas/Syringe/Slider/Handle';

// The canvas's drawing buffer, which must follow the element's size at the pixel ratio.
async function buffer(page) {
  return page.$eval('#canvas', (canvas) => [canvas.width, canvas.height]);
}

test('a click and a tap on Next turn the page, and a drag moves the slider', async (t) => {
  // The pages' texts in order, as the walk has them.
  const pages = readWalk('syringe')
    .steps.filter((step) => step.text === 'Text')
    .map((step) => step.is);
  const sizes = sceneSizes(scene);
  const {server, browser, close} = await session();
  t.after(close);
  const screen = {deviceScaleFactor: 2, hasTouch: true};
  const {page, problems} = await open(
    browser,
    address(server, `scene=${encodeURIComponent(scene)}&seed=5`),
    {prepare: (opened) => opened.setViewport({width: 1280, height: 720, ...screen})},
  );
  await started(page, 'firstFrame');
  let box = await canvasBox(page);
  assert.deepEqual(await buffer(page), [2560, 1440]);

  const onPage = (number) => (current) =>
    objectAt(current, text).text === pages[number] && objectAt(current, next).button.interactable;
  const nextPoint = (current) => pagePoint(box, rectOf(current, sizes, next).centre);

  let current = await until(page, 'page 1 typed out', onPage(0));
  let point = nextPoint(current);
  await page.mouse.click(point.x, point.y);
  current = await until(page, 'page 2 after a click', onPage(1));

  // A window taller than 16:9: the picture now has bars above and below.
  await page.setViewport({width: 1000, height: 700, ...screen});
  await page.waitForFunction(() => document.getElementById('canvas').width === 2000);
  assert.deepEqual(await buffer(page), [2000, 1400]);
  box = await canvasBox(page);
  point = nextPoint(current);
  await page.touchscreen.tap(point.x, point.y);
  current = await until(page, 'page 3 after a tap', onPage(2));

  point = nextPoint(current);
  await page.mouse.click(point.x, point.y);
  // Page 4 asks for the plunger: Next gives way to the slider.
  current = await until(
    page,
    'page 4 with the slider free',
    (state) =>
      objectAt(state, text).text === pages[3] && objectAt(state, slider).slider.interactable,
  );

  // The slider's value follows the pointer along its track, from its left end at the minimum.
  const track = rectOf(current, sizes, slider);
  const {min, max} = objectAt(current, slider).slider;
  const wanted = 2;
  const from = pagePoint(box, rectOf(current, sizes, handle).centre);
  const to = pagePoint(box, [
    track.left + ((wanted - min) / (max - min)) * (track.right - track.left),
    track.centre[1],
  ]);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, {steps: 12});
  await page.mouse.up();
  const moved = await until(
    page,
    `the slider at ${wanted}`,
    (state) => Math.abs(objectAt(state, slider).slider.value - wanted) < 0.05,
    5,
  );
  // The lesson heard the drag: the volume reads the new value and Next is back.
  const value = objectAt(moved, slider).slider.value;
  const volume = objectAt(moved, 'Canvas/Volume Text and Value').text;
  assert.equal(volume, `Volume = ${(value + 1).toFixed(2)} ml`);
  assert.equal(objectAt(moved, next).visible, true);
  assert.deepEqual(problems, []);
});
