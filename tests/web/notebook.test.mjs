// In the browser a saved table is a download of the same CSV the desktop writes to a file.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, drive, open, session, started} from './browser.mjs';
import {readWalk, walk} from './walk.mjs';

test('Save table offers the notebook as a CSV download', async (t) => {
  const walked = readWalk('syringe');
  const {server, browser, close} = await session();
  t.after(close);
  // A download is a Blob given an address (as the page's pictures are); keep each to read back.
  const prepare = (page) =>
    page.evaluateOnNewDocument(() => {
      window.downloads = [];
      const make = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        window.downloads.push(blob);
        return make(blob);
      };
    });
  const {page, problems} = await open(
    browser,
    address(server, `driver&scene=${encodeURIComponent(walked.scene)}`),
    {prepare},
  );
  await started(page);
  await walk(page, walked.steps);
  await drive(page, 'tap "Notebook Button"');
  await drive(page, 'frames 30');
  const saved = (await drive(page, 'tap "Save Table"')).filter((line) => line.event === 'saved');
  assert.deepEqual(saved.map((line) => line.path), ['Syringe notebook.csv (a download of the browser)']);
  const csv = await page.evaluate(() =>
    window.downloads.find((blob) => blob.type.startsWith('text/csv')).text(),
  );
  assert.equal(csv, 'Trial,P₁ (atm),V₁ (ml),P₂ (atm),V₂ (ml)\r\n1,2.87,3,2.1525,4\r\n2,2.87,3,2.1525,4\r\n');
  assert.deepEqual(problems, []);
});
