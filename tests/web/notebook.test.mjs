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
  // The bytes as the file holds them: a text() would drop the byte-order mark.
  const bytes = await page.evaluate(async () => {
    const blob = window.downloads.find((each) => each.type.startsWith('text/csv'));
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  });
  assert.deepEqual(bytes.slice(0, 3), [0xef, 0xbb, 0xbf]);
  assert.equal(
    new TextDecoder('utf-8', {ignoreBOM: true}).decode(new Uint8Array(bytes)),
    '\ufeffTrial,P₁ (atm),V₁ (ml),P₂ (atm),V₂ (ml),P₁·V₁ (atm·ml),P₂·V₂ (atm·ml)\r\n' +
      '1,2.87,3.00,2.15,4.00,8.61,8.61\r\n2,2.87,3.00,2.15,4.00,8.61,8.61\r\n',
  );
  assert.deepEqual(problems, []);
});
