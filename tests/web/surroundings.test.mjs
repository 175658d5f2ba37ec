// What the page's device offers the main menu, and what the learner asks of it: a browser has no
// store to rate the app in and no way to quit, and a learner who asks the system for less motion
// gets backdrops that stand still and no fades.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {address, drive, objectAt, open, session, started, state, until} from './browser.mjs';

const lessMotion = (page) =>
  page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);

describe("the page's main menu", () => {
  let opened;
  before(async () => {
    opened = await session();
  });
  after(() => opened?.close());

  test('leaves out Rate Us and Quit, and centres About', async () => {
    const {page, problems} = await open(opened.browser, address(opened.server, 'scene=Main%20Menu'));
    try {
      await started(page, 'firstFrame');
      const menu = await until(page, 'a frame of the menu', (current) => current.time > 0);
      for (const left of ['Canvas/Rate Button', 'Canvas/Quit Button']) {
        assert.equal(objectAt(menu, left).visible, false, left);
      }
      assert.deepEqual(objectAt(menu, 'Canvas/About Button').position, [0, -236, 0]);
      // A click where Rate Us stood on the desktop opens nothing: no new tab.
      const box = await page.$eval('#canvas', (canvas) => canvas.getBoundingClientRect().toJSON());
      const toPage = (x, y) => [
        box.x + ((x + 960) / 1920) * box.width,
        box.y + ((540 - y) / 1080) * box.height,
      ];
      const tabs = (await opened.browser.pages()).length;
      await page.mouse.click(...toPage(280 + 150, -236));
      await page.mouse.click(...toPage(0, -390));
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.equal((await opened.browser.pages()).length, tabs);
      assert.equal((await state(page)).scene, 'Main Menu');
      // About, in its new place, opens its panel.
      await page.mouse.click(...toPage(0, -236));
      await until(page, 'the about panel', (current) => objectAt(current, 'Canvas/About Panel').visible);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  test('with less motion asked for, the backdrops stand still and the fades are gone', async () => {
    for (const scene of ['Main Menu', 'Select Scientist', 'Loading Scene']) {
      const query = `driver&scene=${encodeURIComponent(scene)}`;
      for (const reduced of [false, true]) {
        const {page, problems} = await open(opened.browser, address(opened.server, query), {
          prepare: reduced ? lessMotion : undefined,
        });
        try {
          await started(page);
          const start = objectAt(await state(page), 'Canvas/Backdrop').position[0];
          await drive(page, 'frames 1');
          assert.equal(objectAt(await state(page), 'Canvas/Fade').visible, !reduced, scene);
          await drive(page, 'frames 120');
          const moved = start - objectAt(await state(page), 'Canvas/Backdrop').position[0];
          if (reduced) assert.equal(moved, 0, scene);
          else assert.ok(moved > 50, `${scene}: the backdrop moved ${moved}`);
          assert.deepEqual(problems, []);
        } finally {
          await page.close();
        }
      }
    }
  });

  test('asked for while the menu shows, its backdrop stops as the learner watches', async () => {
    const {page, problems} = await open(opened.browser, address(opened.server, 'scene=Main%20Menu'));
    try {
      await started(page, 'firstFrame');
      const backdrop = async () => objectAt(await state(page), 'Canvas/Backdrop').position[0];
      const start = await backdrop();
      await until(page, 'the backdrop scrolling', (current) =>
        objectAt(current, 'Canvas/Backdrop').position[0] < start - 5,
      );
      await lessMotion(page);
      // Where the scene places it.
      await until(page, 'the backdrop back in its place', (current) =>
        objectAt(current, 'Canvas/Backdrop').position[0] === 0,
      );
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.equal(await backdrop(), 0);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
