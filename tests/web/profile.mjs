// The main thread's sampling profile of the page in one of frame_rate.mjs's states, with the
// processor slowed: the functions that take the most of it, by their own time.
//
//   node tests/web/profile.mjs [--state NAME] [--width W --height H --ratio R] [--slowdown N] SITE
import {parseArgs} from 'node:util';
import path from 'node:path';
import {launch, open, requireSite, started} from './browser.mjs';
import * as server from './server.mjs';
import {catchModule, driveLines, states, still} from './frame_states.mjs';

const {values, positionals} = parseArgs({
  allowPositionals: true,
  options: {
    state: {type: 'string', default: 'cooker boiling'},
    width: {type: 'string', default: '1280'},
    height: {type: 'string', default: '800'},
    ratio: {type: 'string', default: '1'},
    slowdown: {type: 'string', default: '6'},
    seconds: {type: 'string', default: '4'},
    top: {type: 'string', default: '25'},
  },
});
const folder = path.resolve(positionals[0] ?? 'build/web/site');
requireSite(folder);
const state = [...states, {name: 'still page', ...still}].find((each) => each.name === values.state);
const served = await server.start(folder);
const {browser, close} = await launch();
try {
  const {page} = await open(browser, `${served.url}?scene=${encodeURIComponent(state.scene)}&seed=1`, {
    prepare: catchModule,
  });
  await page.setViewport({
    width: Number(values.width),
    height: Number(values.height),
    deviceScaleFactor: Number(values.ratio),
  });
  await started(page, 'firstFrame');
  await driveLines(page, state.setUp);
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', {rate: Number(values.slowdown)});
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', {interval: 200});
  await session.send('Profiler.start');
  await new Promise((resolve) => setTimeout(resolve, Number(values.seconds) * 1000));
  const {profile} = await session.send('Profiler.stop');
  const self = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const counts = new Map();
  for (const sample of profile.samples) counts.set(sample, (counts.get(sample) ?? 0) + 1);
  let total = 0;
  for (const [id, count] of counts) {
    const frame = byId.get(id).callFrame;
    const name = `${frame.functionName || '(anonymous)'} ${path.basename(frame.url)}:${frame.lineNumber}`;
    self.set(name, (self.get(name) ?? 0) + count);
    total += count;
  }
  for (const [name, count] of [...self].sort((a, b) => b[1] - a[1]).slice(0, Number(values.top)))
    console.log(`${((100 * count) / total).toFixed(1).padStart(5)} %  ${name}`);
} finally {
  await close();
  await served.stop();
}
