// The about panel's Teacher notes button opens the notes, a page of the site beside the app, in a
// new tab; the notes lead back to the app.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, open, session, started, until} from './browser.mjs';

test('the about panel opens the teacher notes beside the app', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, 'scene=Main%20Menu&seed=5'));
  await started(page, 'firstFrame');
  await until(page, 'the focus on Start', (state) => state.focus === 'Canvas/Start Button');
  await page.keyboard.press('Tab');
  await until(page, 'the focus on About', (state) => state.focus === 'Canvas/About Button');
  await page.keyboard.press('Enter');
  await until(page, 'the focus in the about panel', (state) =>
    state.focus === 'Canvas/About Panel/About Close',
  );
  await page.keyboard.press('Tab');
  await until(page, 'the focus on Teacher notes', (state) =>
    state.focus === 'Canvas/About Panel/Teacher Notes Button',
  );

  let timer;
  const opened = new Promise((resolve, reject) => {
    browser.on('targetcreated', (target) => {
      if (target.url().endsWith('/teacher-notes.html')) resolve(target);
    });
    timer = setTimeout(() => reject(new Error('no tab with the teacher notes in 20 s')), 20_000);
  });
  t.after(() => clearTimeout(timer));
  await page.keyboard.press('Enter');
  const notes = await (await opened).page();
  await notes.waitForFunction(() => document.readyState === 'complete');
  assert.equal(notes.url(), `${server.url}teacher-notes.html`);
  assert.equal(await notes.title(), 'Teacher notes');
  const back = await notes.$eval('a.back', (link) => [link.textContent, link.href]);
  assert.deepEqual(back, ['Back to the lessons', server.url]);
  assert.deepEqual(problems, []);
});
