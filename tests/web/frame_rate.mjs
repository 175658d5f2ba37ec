// Frames per second of the page as a learner's device runs it, printed, not judged: headless
// Chromium with its processor slowed down (the DevTools protocol's CPU throttling), the page
// running its own frames in the busiest states of the lessons, and the processor time that a
// page with nothing moving takes. Every site given is measured in the same run, in turn, so that
// two builds compare on the same machine at the same moment.
//
//   node tests/web/frame_rate.mjs [--runs N] [--seconds S] [--only STATE] [--device NAME] SITE [SITE…]
//
// SITE is a built site folder (build/web/site). For each state, size and site: the median, the
// least and the most frames per second over the runs, and the longest frame of the median run.
import {parseArgs} from 'node:util';
import {launch, open, started} from './browser.mjs';
import {catchModule, driveLines, serveSites, states, still} from './frame_states.mjs';

const {values, positionals} = parseArgs({
  allowPositionals: true,
  options: {
    runs: {type: 'string', default: '3'},
    seconds: {type: 'string', default: '4'},
    only: {type: 'string', default: ''},  // the states whose name holds this
    device: {type: 'string', default: ''},  // the devices whose name holds this
  },
});
const runs = Number(values.runs);
const seconds = Number(values.seconds);
const sites = positionals.length ? positionals : ['build/web/site'];

const devices = [
  {name: 'Chromebook 1280×800, CPU 6× slower', width: 1280, height: 800, ratio: 1, slowdown: 6},
  {name: 'phone 844×390 ×3, CPU 6× slower', width: 844, height: 390, ratio: 3, slowdown: 6},
  {name: 'screen 3840×2160 ×2, CPU 4× slower', width: 3840, height: 2160, ratio: 2, slowdown: 4},
];

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

async function pageAt(browser, served, device, scene, setUp) {
  const {page} = await open(browser, `${served.url}?scene=${encodeURIComponent(scene)}&seed=1`, {
    prepare: catchModule,
  });
  await page.setViewport({width: device.width, height: device.height, deviceScaleFactor: device.ratio});
  await started(page, 'firstFrame');
  await driveLines(page, setUp);
  return page;
}

// Frames per second and the longest frame, in milliseconds, from the page's animation frames.
async function frameRate(browser, served, device, state) {
  const page = await pageAt(browser, served, device, state.scene, state.setUp);
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', {rate: device.slowdown});
  const result = await page.evaluate(
    (seconds) =>
      new Promise((done) => {
        const times = [];
        const settle = performance.now() + 1000;
        const tick = (time) => {
          if (time >= settle) times.push(time);
          if (times.length && time - times[0] >= seconds * 1000) {
            let longest = 0;
            for (let i = 1; i < times.length; ++i) longest = Math.max(longest, times[i] - times[i - 1]);
            done({fps: ((times.length - 1) * 1000) / (time - times[0]), longest});
            return;
          }
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    seconds,
  );
  await session.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await page.close();
  return result;
}

// The main thread's processor seconds per second on a still page, at full speed.
async function stillCpu(browser, served, device) {
  const page = await pageAt(browser, served, device, still.scene, still.setUp);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => {
    const {metrics} = await session.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'TaskDuration').value;
  };
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const before = await busy();
  const start = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const cpu = (await busy()) - before;
  const elapsed = (performance.now() - start) / 1000;
  await page.close();
  return cpu / elapsed;
}

const served = await serveSites(sites);
const {browser, close} = await launch();
try {
  for (const device of devices.filter((each) => each.name.includes(values.device))) {
    console.log(`\n${device.name}`);
    for (const state of states.filter((each) => each.name.includes(values.only))) {
      const byRun = sites.map(() => []);
      for (let run = 0; run < runs; ++run)
        for (const [which] of sites.entries())
          byRun[which].push(await frameRate(browser, served[which], device, state));
      for (const [which, folder] of sites.entries()) {
        const results = byRun[which].sort((a, b) => a.fps - b.fps);
        const middle = results[results.length >> 1];
        console.log(
          `  ${state.name}, ${folder}: ${middle.fps.toFixed(1)} fps ` +
            `(${results[0].fps.toFixed(1)} to ${results.at(-1).fps.toFixed(1)}), ` +
            `longest frame ${middle.longest.toFixed(1)} ms`,
        );
      }
    }
    const cpus = sites.map(() => []);
    for (let run = 0; run < runs; ++run)
      for (const [which] of sites.entries()) cpus[which].push(await stillCpu(browser, served[which], device));
    for (const [which, folder] of sites.entries()) {
      const sorted = cpus[which].sort((a, b) => a - b);
      console.log(
        `  still page, ${folder}: ${median(sorted).toFixed(3)} CPU s/s ` +
          `(${sorted[0].toFixed(3)} to ${sorted.at(-1).toFixed(3)}), at full speed`,
      );
    }
  }
} finally {
  await close();
  for (const each of served) await each.stop();
}
