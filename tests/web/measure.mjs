// Figures of the web build, printed, not judged: the site's size as served and gzip-compressed,
// the time from navigation to the first drawn frame over cold loads, and the logic time of a
// frame in the heaviest states in the browser; the bytes a first visit transfers against the
// site's, and the time to the first frame from the offline copy under each bad network.
//
// Beside each browser figure, the desktop build's own for the same driver lines, timed the same
// way in the same run (GASLAWS_NATIVE names its executable; build/release/gaslaws by default).
//
//   node tests/web/measure.mjs            every figure
//   node tests/web/measure.mjs offline    the offline copy's only
//   node tests/web/measure.mjs frames     the logic time of a frame in the browser only
//   node tests/web/measure.mjs start [SITE...]
//       the start of this build and of each other site folder, in turns: the bytes before the
//       first frame served gzip-compressed, and the first frame at 1× and 6× CPU slowdown, cold
//       and from the kept copy
import {spawnSync} from 'node:child_process';
import {existsSync, readdirSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {gzipSync} from 'node:zlib';
import {
  address,
  bytesBeforeFirstFrame,
  launch,
  open,
  requireSite,
  root,
  site,
  started,
} from './browser.mjs';
import * as server from './server.mjs';

const coldLoads = 5;
const frames = 600;
const repeats = 5;

// The states of the desktop frame benchmark, reached through the driver.
const states = [
  {
    name: 'syringe page typing while the whole solution types beside it',
    scene: 'Syringe Selected',
    setUp:
      'frames 2\ntap "Skip Lesson"\nframes 1\ntap "Reset Button"\ntap "Set Initial"\nframes 60\n' +
      'slide "Slider" 1\nslide "Slider" 3\ntap "Get Final"',
  },
  {
    name: 'ball heating with growth steps pending',
    scene: 'Ball Selected',
    setUp: 'frames 2\ntap "Skip Lesson"\nframes 1\ntap "Candle"\nframes 120',
  },
  {
    name: 'cooker boiling on high with full steam',
    scene: 'Pressure Cooker Selected',
    setUp:
      'frames 2\ntap "Skip Lesson"\nframes 40\ntap "Switcher"\nframes 40\ntap "Switcher"\n' +
      'frames 40\ntap "Switcher"\nframes 900',
  },
  {
    name: 'spray can spraying',
    scene: 'Spray Paint Selected',
    setUp: 'frames 2\ntap "Skip Lesson"\nframes 1\ntap "Reset Button"\nframes 1\ntap "Trigger"',
  },
  {name: 'main menu with its scrolling backdrop', scene: 'Main Menu', setUp: 'frames 2'},
];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function filesOf(folder) {
  return readdirSync(folder, {recursive: true, withFileTypes: true})
    .filter((entry) => entry.isFile())
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name));
}

function sizes() {
  let bytes = 0;
  let compressed = 0;
  for (const file of filesOf(site)) {
    const content = readFileSync(file);
    bytes += content.length;
    compressed += gzipSync(content, {level: 9}).length;
  }
  return {bytes, compressed};
}

// Each load in a browser of its own with an empty profile: nothing cached, no service worker.
async function firstFrameTimes(served) {
  const times = [];
  for (let load = 0; load < coldLoads; ++load) {
    const {browser, close} = await launch();
    try {
      const {page} = await open(browser, address(served, 'scene=Main%20Menu'));
      times.push(await started(page, 'firstFrame'));
    } finally {
      await close();
    }
  }
  return times;
}

// A first visit to the scene, until its worker serves the page with the whole copy of the site
// folder (every listed file but the worker's own script, the folder's address and files.json).
async function visitUntilKept(browser, served, folder, scene) {
  const list = JSON.parse(readFileSync(path.join(folder, 'files.json'), 'utf8'));
  const {page} = await open(browser, address(served, `scene=${encodeURIComponent(scene)}`));
  await started(page, 'firstFrame');
  await page.waitForFunction(
    async (name, count) =>
      navigator.serviceWorker.controller !== null &&
      (await caches.has(name)) &&
      (await (await caches.open(name)).keys()).length === count,
    {polling: 200, timeout: 60_000},
    `gaslaws-${list.version}`,
    list.files.length + 1,
  );
  return {list, page};
}

// A first visit until the copy is whole; then the starts from that copy while the server answers
// badly, `coldLoads` of each.
async function offlineFigures() {
  const served = await server.start(site);
  const {browser, close} = await launch();
  try {
    const {list, page} = await visitUntilKept(browser, served, site, 'Syringe Selected');
    const sent = [...served.sent.values()].reduce((sum, bytes) => sum + bytes, 0);
    const twice = list.files.filter((entry) => (served.sent.get(entry.path) ?? 0) > entry.bytes);
    const starts = [];
    for (const mode of server.misbehaviours) {
      served.misbehave(mode);
      const times = [];
      for (let load = 0; load < coldLoads; ++load) {
        await page.reload({waitUntil: 'load'});
        times.push(await started(page, 'firstFrame', 20));
      }
      served.misbehave(null);
      starts.push({mode, times});
    }
    return {sent, twice: twice.map((entry) => entry.path), starts};
  } finally {
    await close();
    await served.stop();
  }
}

function printOffline({sent, twice, starts}, bytes) {
  console.log(
    `a first visit: ${sent} bytes transferred for a site of ${bytes} bytes` +
      (twice.length ? `; more than once: ${twice.join(', ')}` : ''),
  );
  for (const {mode, times} of starts) {
    console.log(
      `the offline copy's first frame with the server answering ${mode}: ` +
        `${median(times).toFixed(0)} ms, the median of ${times.length} ` +
        `(${times.map((time) => time.toFixed(0)).join(', ')})`,
    );
  }
}

// The time of `frames 600` less that of `frames 0`, so that the one drawing after each call
// is not counted; the median of a few runs.
async function frameTimes(served) {
  const {browser, close} = await launch();
  const results = [];
  try {
    for (const {name, scene, setUp} of states) {
      const query = `driver&scene=${encodeURIComponent(scene)}`;
      const {page} = await open(browser, address(served, query));
      await started(page);
      const perFrame = await page.evaluate(
        (setUp, frames, repeats) => {
          for (const line of setUp.split('\n')) window.gaslaws.drive(line);
          const timed = (line) => {
            const start = performance.now();
            window.gaslaws.drive(line);
            return performance.now() - start;
          };
          const runs = [];
          for (let run = 0; run < repeats; ++run) {
            runs.push((timed(`frames ${frames}`) - timed('frames 0')) / frames);
          }
          runs.sort((a, b) => a - b);
          return runs[runs.length >> 1];
        },
        setUp,
        frames,
        repeats,
      );
      results.push({name, microseconds: perFrame * 1000});
      await page.close();
    }
  } finally {
    await close();
  }
  return results;
}

const native = path.resolve(process.env.GASLAWS_NATIVE ?? path.join(root, 'build/release/gaslaws'));

// The desktop build through its headless driver: a whole run with `frames N` less one with
// `frames 0`, so that starting and setting up are not counted; the median of a few runs.
function nativeFrameTime(scene, setUp) {
  const run = (count) => {
    const start = process.hrtime.bigint();
    const done = spawnSync(native, ['--headless', '--scene', scene, '--script', '-'], {
      input: `${setUp}\nframes ${count}\n`,
      stdio: ['pipe', 'ignore', 'inherit'],
    });
    if (done.status !== 0) throw new Error(`${native} failed`);
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  const many = frames * 20;
  const runs = [];
  for (let repeat = 0; repeat < repeats; ++repeat) runs.push((run(many) - run(0)) / many);
  return median(runs) * 1000;
}

// --- The start, beside other builds -------------------------------------------------------------

const startRuns = 7;
const slowdowns = [1, 6];

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const shown = (value) => value.toFixed(0);
  return `${shown(sorted[0])} / ${shown(median(sorted))} / ${shown(sorted.at(-1))}`;
}

async function slowed(page, rate) {
  const client = await page.createCDPSession();
  await client.send('Emulation.setCPUThrottlingRate', {rate});
}

// One cold visit in a browser of its own: the first frame's time, and the bytes before it.
async function coldStart(served, rate) {
  const {browser, close} = await launch();
  try {
    const {page} = await open(browser, address(served, 'scene=Main%20Menu'), {
      prepare: (prepared) => slowed(prepared, rate),
    });
    const time = await started(page, 'firstFrame');
    return {time, bytes: await bytesBeforeFirstFrame(page)};
  } finally {
    await close();
  }
}

// A first visit until the kept copy is whole, then `startRuns` reloads from it at each slowdown.
async function keptStarts(served, folder) {
  const {browser, close} = await launch();
  try {
    const {page} = await visitUntilKept(browser, served, folder, 'Main Menu');
    const times = {};
    for (const rate of slowdowns) {
      await slowed(page, rate);
      times[rate] = [];
      for (let run = 0; run < startRuns; ++run) {
        await page.reload({waitUntil: 'load'});
        times[rate].push(await started(page, 'firstFrame'));
      }
    }
    return times;
  } finally {
    await close();
  }
}

async function startFigures(folders) {
  const builds = [];
  for (const folder of folders) {
    requireSite(folder);
    builds.push({folder, served: await server.start(folder, 0, {gzip: true}), cold: {}});
  }
  try {
    // In turns, so that a machine busier at one moment weighs on every build alike.
    for (const rate of slowdowns) {
      for (let run = 0; run < startRuns; ++run) {
        for (const build of builds) {
          (build.cold[rate] ??= []).push(await coldStart(build.served, rate));
        }
      }
    }
    for (const build of builds) build.kept = await keptStarts(build.served, build.folder);
  } finally {
    for (const build of builds) await build.served.stop();
  }
  console.log(`first frame in ms, min / median / max of ${startRuns} runs; bytes as transferred`);
  for (const build of builds) {
    const bytes = build.cold[1].map((visit) => visit.bytes);
    console.log(`${path.relative(root, build.folder) || build.folder}:`);
    console.log(`  bytes before the first frame, gzip-served: ${spread(bytes)}`);
    for (const rate of slowdowns) {
      const cold = build.cold[rate].map((visit) => visit.time);
      const kept = spread(build.kept[rate]);
      console.log(`  ${rate}× cold: ${spread(cold)}; from the kept copy: ${kept}`);
    }
  }
}

if (process.argv[2] === 'start') {
  await startFigures([site, ...process.argv.slice(3).map((folder) => path.resolve(folder))]);
  process.exit(0);
}
requireSite();
if (process.argv[2] === 'frames') {
  const served = await server.start(site);
  for (const result of await frameTimes(served)) {
    console.log(`a frame, ${result.name}: browser ${result.microseconds.toFixed(1)} µs`);
  }
  await served.stop();
  process.exit(0);
}
if (process.argv[2] === 'offline') {
  const figures = await offlineFigures();
  printOffline(figures, sizes().bytes);
  process.exit(0);
}
const served = await server.start(site);
try {
  const {bytes, compressed} = sizes();
  const offline = await offlineFigures();
  printOffline(offline, bytes);
  const megabytes = (count) => (count / 1e6).toFixed(2);
  console.log(`site: ${megabytes(bytes)} MB, ${megabytes(compressed)} MB gzip-compressed`);
  const times = await firstFrameTimes(served);
  console.log(
    `navigation to the first drawn frame: ${median(times).toFixed(0)} ms, ` +
      `the median of ${coldLoads} cold loads ` +
      `(${times.map((time) => time.toFixed(0)).join(', ')})`,
  );
  const results = await frameTimes(served);
  const desktop = existsSync(native);
  if (!desktop) console.log(`(no desktop figures: ${native} is missing; cmake --preset release)`);
  for (const result of results) {
    const state = states.find((candidate) => candidate.name === result.name);
    result.native = desktop ? nativeFrameTime(state.scene, state.setUp) : null;
    const beside = result.native
      ? `, desktop ${result.native.toFixed(1)} µs, ${(result.microseconds / result.native).toFixed(1)}×`
      : '';
    console.log(`a frame, ${result.name}: browser ${result.microseconds.toFixed(1)} µs${beside}`);
  }
  const heaviest = results.reduce((a, b) => (b.microseconds > a.microseconds ? b : a));
  console.log(`heaviest frame's logic: ${heaviest.microseconds.toFixed(1)} µs (${heaviest.name})`);
} finally {
  await served.stop();
}
