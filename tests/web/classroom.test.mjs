// A school's shortcut to the page: `?classroom` starts it in classroom mode, as --classroom
// starts the desktop's, so that navigating shows no advertisement and waits only for the load.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {address, drive, open, session, started} from './browser.mjs';

let opened;
before(async () => {
  opened = await session();
});
after(() => opened?.close());

// The frames from the loading scene to the scene after it, and whether an advertisement showed.
async function walkThroughLoading(query) {
  const {page, problems} = await open(opened.browser, address(opened.server, query));
  try {
    await started(page);
    await drive(page, 'frames 3');
    const lines = [
      ...(await drive(page, 'tap "Start Button"')),
      ...(await drive(page, 'frames 300')),
    ];
    const scenes = lines.filter((line) => line.event === 'scene');
    assert.deepEqual(
      scenes.map((line) => line.name),
      ['Loading Scene', 'Select Scientist'],
    );
    assert.deepEqual(problems, []);
    return {
      frames: scenes[1].frame - scenes[0].frame,
      advertised: lines.some((line) => line.event === 'log' && line.text.startsWith('HandleAd')),
    };
  } finally {
    await page.close();
  }
}

test('?classroom: no advertisement, and the loading scene lasts under a second', async () => {
  const classroom = await walkThroughLoading('driver&classroom');
  assert.equal(classroom.advertised, false);
  assert.ok(classroom.frames < 60, `${classroom.frames} frames`);
  const plain = await walkThroughLoading('driver');
  assert.equal(plain.advertised, true);
  assert.ok(plain.frames >= 240, `${plain.frames} frames`);
});
