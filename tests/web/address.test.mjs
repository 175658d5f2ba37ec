// What a learner meets who opens the page with a wrong value in its address: one sentence over
// the lessons, which start as if the value were absent. A driven page (a test's) stays strict,
// and only it has gaslaws.drive, which refuses a line over 1 MiB as the desktop's driver does.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {address, open, session, started, state, statusText, until} from './browser.mjs';

const notice = (page) =>
  page.evaluate(() => {
    const shown = document.getElementById('notice');
    return shown && !shown.hidden ? shown.textContent : null;
  });

// Long enough to run off any screen, short enough for the test server's request headers (a
// learner's second visit has the offline copy serve the page, whatever the address's length).
const long = '7'.repeat(10000);

// The sentences of the page's address parameters, each ending in what the app does instead.
const fps = (value) =>
  `The address's fps value "${value}" is not a whole number from 1 to 1000; ` +
  'the app starts at its usual rate.';
const seed = (value) =>
  `The address's seed value "${value}" is not a whole number from 0 to 4294967295; ` +
  'the app starts with a seed of its own.';
const ads = (value) =>
  `The address's ads value "${value}" is not fill, fail or silent; ` +
  'the app starts with its usual advertisements.';

const cases = [
  {query: 'fps=abc', says: fps('abc')},
  {query: 'seed=x&scene=Syringe%20Selected', scene: 'Syringe Selected', says: seed('x')},
  {query: 'ads=always', says: ads('always')},
  {
    query: 'ad-delay=-1',
    says:
      'The address\'s ad-delay value "-1" is not a number of seconds from 0 to 3600; ' +
      'the app starts with its usual delay of 1 second.',
  },
  {
    query: 'scene=Nowhere',
    says:
      'The address\'s scene value "Nowhere" is not the name of one of the app\'s scenes; ' +
      'the app starts at the main menu.',
  },
  // A long value is cut as the command line's messages cut it.
  {query: `seed=${long}`, says: seed(`${'7'.repeat(80)}…`)},
  {
    query: 'driver=abc',
    says:
      'The address\'s driver value "abc" is not empty, 1 or 0; ' +
      'the app runs on its own, without the driver.',
  },
  // One sentence a line, in the order the page reads the address.
  {query: 'fps=0&ads=often', says: `${ads('often')}\n${fps('0')}`},
  // As if the address had no driver: no sentence, and the app runs its own frames.
  {query: 'driver=0', says: null},
];

describe('wrong values in the address', () => {
  let opened;
  before(async () => {
    opened = await session();
  });
  after(() => opened?.close());

  for (const {query, says, scene = 'Main Menu'} of cases) {
    const name = `${query.slice(0, 40)}: ${says ? 'a sentence, and' : 'no sentence;'} the app starts`;
    test(name, async () => {
      const {page, problems} = await open(opened.browser, address(opened.server, query));
      try {
        await started(page, 'firstFrame');
        assert.equal(await notice(page), says);
        assert.equal(await statusText(page), '');
        assert.equal(await page.evaluate(() => typeof window.gaslaws.drive), 'undefined');
        // The lessons run on their own, in the scene asked for or else the main menu.
        const running = await until(page, 'frames running', (current) => current.time > 0.3);
        assert.equal(running.scene, scene);
        // The sentence goes once the learner taps.
        if (says) {
          await page.mouse.click(5, 700);
          assert.equal(await notice(page), null);
        }
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }

  test('a driven page refuses a wrong value with the usage, its value cut', async () => {
    const usage = '^usage: gaslaws [^]*\n';
    for (const [query, message] of [
      ['driver&fps=abc', `${usage}gaslaws: --fps takes a whole number from 1 to 1000, not abc$`],
      [`driver&seed=${long}`, `${usage}gaslaws: --seed takes a whole number, not ${'7'.repeat(80)}…$`],
      [`driver&scene=${long}`, `^no scene named "${'7'.repeat(80)}…"$`],
    ]) {
      const {page} = await open(opened.browser, address(opened.server, query));
      const outcome = await page.evaluate(() =>
        window.gaslaws.ready.then(
          () => 'started',
          (error) => error.message,
        ),
      );
      assert.match(outcome, new RegExp(message));
      assert.equal(await statusText(page), outcome);
      await page.close();
    }
  });

  test('a line over 1 MiB is refused by its number, and the driver goes on', async () => {
    const {page, problems} = await open(opened.browser, address(opened.server, 'driver'));
    try {
      await started(page);
      const drive = (line) =>
        page.evaluate((text) => {
          try {
            return {printed: window.gaslaws.drive(text)};
          } catch (error) {
            return {refused: error.message};
          }
        }, line);
      const mebibyte = 1 << 20;
      // Bytes count, not characters: é is two of them.
      for (const [number, line] of [
        [1, `text "${'a'.repeat(1320000)}"`],
        [2, `# ${'é'.repeat(mebibyte / 2)}`],
      ]) {
        assert.deepEqual(await drive(line), {
          refused: `gaslaws: line ${number}: longer than ${mebibyte} bytes`,
        });
      }
      // A line of exactly 1 MiB is read (a comment: it does nothing).
      const whole = `# ${'b'.repeat(mebibyte - 2)}`;
      assert.equal((await drive(whole)).refused, undefined);
      const printed = await drive('frames 2');
      assert.match(printed.printed, /"done":"frames"/);
      assert.equal((await state(page)).scene, 'Main Menu');
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
