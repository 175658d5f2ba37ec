// Where a cold start's time goes, from navigation to the first drawn frame, at a CPU slowdown:
// the DevTools protocol's sampling profiler over the page, its functions by the time spent in
// them (self time), the most first, then by the time spent in them and what they called (total
// time). Printed, not judged. A site linked with --profiling-funcs names the app's functions.
//
//   node tests/web/start_profile.mjs [SLOWDOWN] [FUNCTIONS]      6 and 25 by default
import {address, launch, open, requireSite, site, started} from './browser.mjs';
import * as server from './server.mjs';

const slowdown = Number(process.argv[2] ?? 6);
const shown = Number(process.argv[3] ?? 25);

requireSite();
const served = await server.start(site, 0, {gzip: true});
const {browser, close} = await launch();
try {
  let client;
  const {page} = await open(browser, address(served, 'scene=Main%20Menu'), {
    prepare: async (prepared) => {
      client = await prepared.createCDPSession();
      await client.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
      await client.send('Profiler.enable');
      await client.send('Profiler.setSamplingInterval', {interval: 200});
      await client.send('Profiler.start');
    },
  });
  const firstFrame = await started(page, 'firstFrame');
  const {profile} = await client.send('Profiler.stop');
  const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
  const parents = new Map();
  for (const node of profile.nodes) {
    for (const child of node.children ?? []) parents.set(child, node.id);
  }
  const nameOf = ({callFrame}) => {
    const where = callFrame.url ? callFrame.url.split('/').pop().split('?')[0] : '';
    return `${callFrame.functionName || '(anonymous)'} ${where}`.trim().slice(0, 110);
  };
  const self = new Map();
  const total = new Map();
  for (let index = 0; index < profile.samples.length; ++index) {
    const time = profile.timeDeltas[index] / 1000;
    const leaf = byNode.get(profile.samples[index]);
    self.set(nameOf(leaf), (self.get(nameOf(leaf)) ?? 0) + time);
    // Each function on the sample's stack once, however deep it recurses.
    const names = new Set();
    for (let id = leaf.id; id !== undefined; id = parents.get(id)) {
      names.add(nameOf(byNode.get(id)));
    }
    for (const name of names) total.set(name, (total.get(name) ?? 0) + time);
  }
  const sampled = [...self.values()].reduce((sum, time) => sum + time, 0);
  console.log(
    `first frame at ${firstFrame.toFixed(0)} ms at ${slowdown}×; ${sampled.toFixed(0)} ms sampled`,
  );
  for (const [title, times] of [['self', self], ['total', total]]) {
    console.log(`by ${title} time:`);
    for (const [name, time] of [...times].sort((a, b) => b[1] - a[1]).slice(0, shown)) {
      console.log(`${time.toFixed(1).padStart(8)} ms  ${name}`);
    }
  }
} finally {
  await close();
  await served.stop();
}
