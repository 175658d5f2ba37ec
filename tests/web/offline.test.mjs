// The lessons start from the offline copy once visited, at once, whatever the network does; a new
// build takes the old one's place in the copy at the next start instead of being mixed with it;
// a copy that lost a file gets it back; and a first visit fetches each file once.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {readFileSync, statSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {address, copySite, open, session, site, started, state, statusText} from './browser.mjs';
import {misbehaviours} from './server.mjs';

const url = (server) => address(server, 'scene=Syringe%20Selected');

function readList(folder) {
  return JSON.parse(readFileSync(path.join(folder, 'files.json'), 'utf8'));
}

// What the copy of a build holds: every listed file but the worker's own script (the browser
// keeps that with the worker), the address the page opens at and files.json.
function keptPaths(files) {
  const paths = files.map((entry) => entry.path).filter((file) => file !== 'service-worker.js');
  return [...paths, '', 'files.json'].sort();
}

// Waits until the page is served by the worker of `version`, its copy holds `keptPaths(files)`
// and no other build's copy is left.
async function cached(page, version, files) {
  const wanted = keptPaths(files);
  const end = Date.now() + 60_000;
  for (;;) {
    const found = await page.evaluate(async (version) => {
      await navigator.serviceWorker.ready;
      const controller = navigator.serviceWorker.controller;
      const name = `gaslaws-${version}`;
      const worker = `version=${encodeURIComponent(version)}`;
      if (!controller || !controller.scriptURL.includes(worker)) return null;
      if (!(await caches.has(name))) return null;
      const keys = await (await caches.open(name)).keys();
      const scope = new URL('./', location.href).pathname;
      return {
        paths: keys
          .map((request) => decodeURIComponent(new URL(request.url).pathname.slice(scope.length)))
          .sort(),
        caches: (await caches.keys()).sort(),
      };
    }, version);
    if (found && found.paths.length === wanted.length && found.caches.length === 1) {
      assert.deepEqual(found, {paths: wanted, caches: [`gaslaws-${version}`]});
      return;
    }
    if (Date.now() > end) {
      assert.fail(`the cache of ${version} is not complete: ${JSON.stringify(found)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// A reload while the server misbehaves (see server.mjs) starts the lessons, in their scene, with
// nothing said on the page; resolves to the time from the reload to the first frame, in ms.
async function startsWithout(page, server, mode, version) {
  server.misbehave(mode);
  try {
    await page.reload({waitUntil: 'load'});
    const firstFrame = await started(page, 'firstFrame', 20);
    assert.equal(await statusText(page), '');
    assert.equal(await page.$('#no-page-script'), null);
    assert.equal(await page.evaluate(() => window.gaslaws.version), version);
    assert.equal((await state(page)).scene, 'Syringe Selected');
    return firstFrame;
  } finally {
    server.misbehave(null);
  }
}

// A first visit, until the worker of its build serves the page with the whole copy.
async function visited(browser, server, list) {
  const opened = await open(browser, url(server));
  await started(opened.page, 'firstFrame');
  await cached(opened.page, list.version, list.files);
  return opened;
}

test('the kept copy starts at once under every bad network, the teacher notes too', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const list = readList(site);
  const {page} = await visited(browser, server, list);
  for (const mode of misbehaviours) {
    const firstFrame = await startsWithout(page, server, mode, list.version);
    assert.ok(firstFrame < 3000, `the server answering ${mode}: first frame at ${firstFrame} ms`);
  }
  // The teacher notes are a page of the site, kept with the rest.
  server.misbehave('refuse');
  await page.goto(`${server.url}teacher-notes.html`, {waitUntil: 'load'});
  assert.equal(await page.title(), 'Teacher notes');
  server.misbehave(null);
});

test('a first visit transfers each file once', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const list = readList(site);
  await visited(browser, server, list);
  // Every file once, whether the page or the worker asked first; files.json too. Chromium
  // fetches the tab's icon on its own, past its cache, so that file is not the site's doing.
  const icon = 'icons/icon.svg';
  const sent = Object.fromEntries([...server.sent].filter(([file]) => file !== icon));
  const listBytes = statSync(path.join(site, 'files.json')).size;
  const files = [...list.files, {path: 'files.json', bytes: listBytes}];
  const once = Object.fromEntries(
    files.filter((entry) => entry.path !== icon).map((entry) => [entry.path, entry.bytes]),
  );
  assert.deepEqual(sent, once);
});

test('a copy that lost a file takes it back from the network, not from a sign-in page', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const list = readList(site);
  const {page, problems} = await visited(browser, server, list);
  const lost = 'data/scenes/Syringe Selected.json';
  const gone = await page.evaluate(
    async (name, key) => (await caches.open(name)).delete(key),
    `gaslaws-${list.version}`,
    lost.split('/').map(encodeURIComponent).join('/'),
  );
  assert.equal(gone, true);
  // A sign-in page in its place is no network: the file is missing, and the copy not spoilt.
  server.misbehave('sign-in');
  await page.reload({waitUntil: 'load'});
  const missing = await page.evaluate(() => window.gaslaws.ready.catch((error) => error.message));
  assert.equal(missing, `The file ${lost} could not be loaded (no connection).`);
  server.misbehave(null);
  problems.length = 0;

  await page.reload({waitUntil: 'load'});
  await started(page, 'firstFrame');
  await cached(page, list.version, list.files);
  assert.deepEqual(problems, []);
  await startsWithout(page, server, 'refuse', list.version);
});

test('a new build comes in behind the kept one and replaces it whole next time', async (t) => {
  const copy = copySite();
  t.after(copy.remove);
  const {server, browser, close} = await session(copy.folder);
  t.after(close);
  const old = readList(copy.folder);
  const {page, problems} = await visited(browser, server, old);

  // The next build: one scene file changed, and so its entry and the version.
  const changed = 'data/scenes/Main Menu.json';
  const file = path.join(copy.folder, changed);
  const bytes = Buffer.concat([readFileSync(file), Buffer.from('\n')]);
  writeFileSync(file, bytes);
  const next = {
    version: `${old.version}-next`,
    files: old.files.map((entry) =>
      entry.path === changed
        ? {...entry, bytes: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex')}
        : entry,
    ),
  };
  writeFileSync(path.join(copy.folder, 'files.json'), JSON.stringify(next));

  // This start is the kept build's; the new one comes in behind it.
  await page.reload({waitUntil: 'load'});
  await started(page, 'firstFrame');
  assert.equal(await page.evaluate(() => window.gaslaws.version), old.version);
  await cached(page, next.version, next.files);
  const kept = await page.evaluate(async (name, changed) => {
    const key = changed.split('/').map(encodeURIComponent).join('/');
    const response = await (await caches.open(name)).match(key);
    return response ? (await response.arrayBuffer()).byteLength : null;
  }, `gaslaws-${next.version}`, changed);
  assert.equal(kept, bytes.length);
  assert.deepEqual(problems, []);

  await startsWithout(page, server, 'refuse', next.version);
});
