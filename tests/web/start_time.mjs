// The time from navigation to the first drawn frame with the processor slowed, of several builds
// in turn in the same run: the median, least and most over the runs, printed, not judged.
//
//   node tests/web/start_time.mjs [--runs N] [--slowdown N] [--scene NAME] SITE [SITE…]
import {parseArgs} from 'node:util';
import {launch, open, started} from './browser.mjs';
import {serveSites} from './frame_states.mjs';

const {values, positionals} = parseArgs({
  allowPositionals: true,
  options: {
    runs: {type: 'string', default: '5'},
    slowdown: {type: 'string', default: '6'},
    scene: {type: 'string', default: 'Main Menu'},
  },
});
const sites = positionals.length ? positionals : ['build/web/site'];
const served = await serveSites(sites);
const {browser, close} = await launch();
try {
  const times = sites.map(() => []);
  for (let run = 0; run < Number(values.runs); ++run)
    for (const [which, each] of served.entries()) {
      const url = `${each.url}?scene=${encodeURIComponent(values.scene)}&seed=1`;
      const {page} = await open(browser, url, {
        prepare: async (opened) => {
          const session = await opened.createCDPSession();
          await session.send('Emulation.setCPUThrottlingRate', {rate: Number(values.slowdown)});
        },
      });
      times[which].push(await started(page, 'firstFrame'));
      await page.close();
    }
  for (const [which, folder] of sites.entries()) {
    const sorted = times[which].sort((a, b) => a - b);
    console.log(
      `${folder}: ${sorted[sorted.length >> 1].toFixed(0)} ms ` +
        `(${sorted[0].toFixed(0)} to ${sorted.at(-1).toFixed(0)})`,
    );
  }
} finally {
  await close();
  for (const each of served) await each.stop();
}
