// The page keeps its notebook in its own storage: a reload finds the trials, a damaged kept
// notebook is set aside and said, and a storage that refuses the space is said while the lesson
// goes on.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, drive, open, session, started, state} from './browser.mjs';

const lesson = `driver&keep&scene=${encodeURIComponent('Syringe Selected')}`;
const key = 'gaslaws-notebook';

// Into the free mode and one trial, as the desktop's tests make it.
const oneTrial = [
  'frames 3', 'tap "Skip Lesson"', 'frames 2', 'tap "Reset Button"', 'frames 2',
  'slide "Slider" 1', 'frames 1', 'tap "Set Initial"', 'frames 2', 'slide "Slider" 3.5',
  'frames 1', 'tap "Get Final"', 'frames 1',
];

async function driveAll(page, lines) {
  for (const line of lines) await drive(page, line);
}

async function panelMessage(page) {
  await driveAll(page, ['tap "Notebook Button"', 'frames 30']);
  const [line] = await drive(page, 'text "Notebook Message"');
  return line.text.value;
}

test('a reloaded page finds its kept trials, and Clear empties the kept notebook', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, lesson));
  await started(page);
  await driveAll(page, oneTrial);
  const made = (await state(page)).notebook;
  assert.equal(made['Syringe Selected'].length, 1);

  await page.reload({waitUntil: 'load'});
  await started(page);
  assert.deepEqual((await state(page)).notebook, made);

  await driveAll(page, ['frames 3', 'tap "Notebook Button"', 'frames 30', 'tap "Clear Notebook"',
    'frames 2', 'tap "Clear Yes"', 'frames 2']);
  await page.reload({waitUntil: 'load'});
  await started(page);
  assert.deepEqual((await state(page)).notebook['Syringe Selected'], []);
  assert.deepEqual(problems, []);
});

test('a driven page without keep leaves the page storage alone', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const scene = encodeURIComponent('Syringe Selected');
  const {page} = await open(browser, address(server, `driver&scene=${scene}`));
  await started(page);
  await driveAll(page, oneTrial);
  assert.equal(await page.evaluate((name) => window.localStorage.getItem(name), key), null);
});

test('a damaged kept notebook is set aside under a name of its own and said', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page} = await open(browser, address(server, lesson));
  await started(page);
  const damaged = '{"version": 1, "notebook": [';
  await page.evaluate((name, text) => window.localStorage.setItem(name, text), key, damaged);
  await page.reload({waitUntil: 'load'});
  await started(page);
  const kept = await page.evaluate(() => Object.keys(window.localStorage));
  const aside = kept.filter((name) => name.startsWith(`${key}.damaged-`));
  assert.equal(aside.length, 1, JSON.stringify(kept));
  assert.equal(await page.evaluate((name) => window.localStorage.getItem(name), aside[0]), damaged);
  assert.deepEqual((await state(page)).notebook['Syringe Selected'], []);
  await driveAll(page, ['frames 3', 'tap "Skip Lesson"', 'frames 2']);
  assert.equal(
    await panelMessage(page),
    `The kept notebook is damaged (it is not JSON), so it was set aside as ${aside[0]} and the ` +
      'notebook starts empty.',
  );
});

test('a storage that refuses the space is said, and the lesson goes on', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const prepare = (page) =>
    page.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('the quota is spent', 'QuotaExceededError');
      };
    });
  const {page, problems} = await open(browser, address(server, lesson), {prepare});
  await started(page);
  await driveAll(page, oneTrial);
  assert.equal((await state(page)).notebook['Syringe Selected'].length, 1);
  assert.equal(
    await panelMessage(page),
    "The notebook could not be kept in the page's storage: the browser refused the space it needs.",
  );
  assert.deepEqual(problems, []);
});

test("a learner's page reads its kept notebook and says what it set aside", async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(
    (name) => window.localStorage.getItem(name) ?? window.localStorage.setItem(name, ''),
    key,
  );
  const scene = encodeURIComponent('Syringe Selected');
  await page.goto(address(server, `scene=${scene}`), {waitUntil: 'load'});
  await started(page, 'firstFrame');
  const aside = await page.evaluate(() =>
    Object.keys(window.localStorage).filter((name) => name.includes('.damaged-')),
  );
  assert.equal(aside.length, 1);
  const notice = await page.$eval('#notice', (shown) => (shown.hidden ? null : shown.textContent));
  assert.equal(
    notice,
    `The kept notebook is damaged (it is empty), so it was set aside as ${aside[0]} and the ` +
      'notebook starts empty.',
  );
});
