// The page's keys reach the app's keyboard as the desktop window's do: Tab moves the focus ring,
// its repeats too, and keeps the browser's focus on the canvas, Return taps the focused button,
// and a key with Ctrl is left to the browser.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, open, session, started, until} from './browser.mjs';

test('Tab, Shift+Tab and Return work the main menu from the page', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, 'scene=Main%20Menu&seed=5'));
  await started(page, 'firstFrame');
  await until(page, 'the focus on Start', (state) => state.focus === 'Canvas/Start Button');
  // Whether the page's default action was kept from each key, seen after the app's listener.
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', (event) =>
      window.prevented.push([event.key, event.ctrlKey, event.defaultPrevented]),
    );
  });
  const canvasFocused = () => page.evaluate(() => document.activeElement?.id === 'canvas');
  assert.equal(await canvasFocused(), true);

  await page.keyboard.press('Tab');
  await until(page, 'the focus on About', (state) => state.focus === 'Canvas/About Button');
  assert.equal(await canvasFocused(), true);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await until(page, 'the focus back on Start', (state) => state.focus === 'Canvas/Start Button');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  // A held key's repeats move on as the desktop's do.
  await page.keyboard.down('Tab');
  await page.keyboard.down('Tab');
  await page.keyboard.up('Tab');
  // The page has no Rate Us: after About comes the options button.
  await until(page, 'the focus two on', (state) => state.focus === 'Settings/Settings Button');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await until(page, 'the focus on Start again', (state) => state.focus === 'Canvas/Start Button');
  const modifiers = ['Shift', 'Control'];
  assert.deepEqual(
    await page.evaluate((left) => window.prevented.filter(([key]) => !left.includes(key)), modifiers),
    [
      ['Tab', false, true],
      ['Tab', false, true],
      ['End', true, false],
      ['Tab', false, true],
      ['Tab', false, true],
      ['Tab', false, true],
      ['Tab', false, true],
    ],
  );

  await page.keyboard.press('Enter');
  await until(page, 'the way to the scientists', (state) =>
    ['Loading Scene', 'Select Scientist'].includes(state.scene),
  );
  assert.equal(await canvasFocused(), true);
  assert.deepEqual(problems, []);
});
