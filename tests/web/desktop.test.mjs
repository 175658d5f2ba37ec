// The same code behaves the same in the page as on the desktop: the same driver lines, with the
// same seed, give the same events in the same order and the same state of every text, control
// and component. Only where particles drift apart may positions differ, as the two builds' sine
// and cosine may round their last bit differently.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {address, drive, open, root, session, started} from './browser.mjs';

const native = path.resolve(process.env.GASLAWS_NATIVE ?? path.join(root, 'build/debug/gaslaws'));

// Each a scene and the lines that take it through its typing, its controls, the ad network's
// answers and, for the loading scene, on into the lesson it opens.
const runs = [
  {scene: 'Main Menu', lines: ['frames 120', 'tap "Start"', 'frames 60', 'state']},
  {scene: 'Loading Scene', lines: ['frames 30', 'state', 'wait 2', 'ad close', 'wait 3', 'state']},
  {scene: 'Syringe Selected', lines: ['frames 400', 'tap "Next Button"', 'frames 200', 'state']},
  {
    scene: 'Pressure Cooker Selected',
    lines: ['frames 2', 'tap "Skip Lesson"', 'frames 40', 'tap "Switcher"', 'frames 600', 'state'],
  },
  {
    scene: 'Ball Selected',
    lines: ['frames 2', 'tap "Skip Lesson"', 'tap "Candle"', 'frames 300', 'state'],
  },
  {scene: 'Air Balloon Selected', lines: ['frames 300', 'state']},
  {scene: 'Spray Paint Selected', lines: ['frames 2', 'tap "Skip Lesson"', 'frames 100', 'state']},
];

// What must agree: everything but where the particles have wandered to.
function comparable(output) {
  if (!output.state) return output;
  const objects = output.state.objects.map((object) => {
    const {particles, ...rest} = object;
    return particles ? {...rest, particles: {speed: particles.speed, rate: particles.rate}} : rest;
  });
  return {...output, state: {...output.state, objects}};
}

// The page's own ends, where it differs from the desktop on purpose: a browser has no store to
// rate the app in and no way to quit, so the main menu leaves out Rate Us and Quit, and About
// takes the middle of the row it shared with Rate Us.
function asThePageHasIt(output) {
  if (!output.state || output.state.scene !== 'Main Menu') return output;
  const left = /^Canvas\/(Rate|Quit) Button(\/|$)/;
  const objects = output.state.objects.map((object) => {
    if (!left.test(object.path)) {
      if (object.path !== 'Canvas/About Button') return object;
      return {...object, position: [0, ...object.position.slice(1)]};
    }
    const hidden = {...object, visible: false};
    if (object.name.endsWith(' Button')) hidden.active = false;
    return hidden;
  });
  return {...output, state: {...output.state, objects}};
}

function onTheDesktop(scene, lines) {
  const done = spawnSync(native, ['--headless', '--seed', '3', '--scene', scene, '--script', '-'], {
    input: lines.join('\n') + '\n',
    encoding: 'utf8',
    maxBuffer: 1 << 28,
  });
  assert.equal(done.status, 0, done.stderr);
  return done.stdout
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => asThePageHasIt(comparable(JSON.parse(line))));
}

describe('the page and the desktop', () => {
  let opened;
  before(async () => {
    assert.ok(existsSync(native), `${native} is missing: build the desktop app first`);
    opened = await session();
  });
  after(() => opened?.close());

  for (const {scene, lines} of runs) {
    test(`${scene}: the same lines give the same output`, async () => {
      const query = `driver&seed=3&scene=${encodeURIComponent(scene)}`;
      const {page, problems} = await open(opened.browser, address(opened.server, query));
      try {
        await started(page);
        const printed = [];
        for (const line of lines) printed.push(...(await drive(page, line)).map(comparable));
        const expected = onTheDesktop(scene, lines);
        assert.equal(printed.length, expected.length);
        printed.forEach((output, index) =>
          assert.deepEqual(output, expected[index], `output line ${index + 1}`),
        );
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
