// Every scene opens by its address and runs for seconds of frames without an error in the page.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {address, drive, open, session, site, started} from './browser.mjs';

const scenes = [
  'Main Menu',
  'Select Scientist',
  'Loading Scene',
  'Syringe Selected',
  'Spray Paint Selected',
  'Ball Selected',
  'Air Balloon Selected',
  'Pressure Cooker Selected',
];

describe('each scene in the browser', () => {
  let opened;
  before(async () => {
    opened = await session();
  });
  after(() => opened?.close());

  for (const scene of scenes) {
    test(`${scene} runs 300 frames with no error`, async () => {
      const {page, problems} = await open(
        opened.browser,
        address(opened.server, `driver&scene=${encodeURIComponent(scene)}`),
      );
      try {
        await started(page);
        // The first answer also holds what the start printed.
        const printed = await drive(page, 'frames 300');
        assert.ok(
          printed.some((output) => output.event === 'scene' && output.name === scene),
          `the app did not start ${scene}: ${JSON.stringify(printed)}`,
        );
        assert.deepEqual(printed.at(-1), {frame: 300, done: 'frames'});
        const list = JSON.parse(readFileSync(path.join(site, 'files.json'), 'utf8'));
        assert.equal(await page.evaluate(() => window.gaslaws.version), list.version);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
