// The syringe lesson walked through the page's driver: every text the desktop walk sees, the
// browser build must show too, from the same walk file.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, open, session, started} from './browser.mjs';
import {readWalk, walk} from './walk.mjs';

test('the syringe walk through gaslaws.drive shows every text and panel it should', async (t) => {
  const walked = readWalk('syringe');
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(
    browser,
    address(server, `driver&scene=${encodeURIComponent(walked.scene)}`),
  );
  await started(page);
  await walk(page, walked.steps);
  assert.deepEqual(problems, []);
});
