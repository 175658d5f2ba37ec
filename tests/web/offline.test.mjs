// The lessons start without a connection once visited, and a new build takes the old one's
// place in the cache instead of being mixed with it.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {address, copySite, open, session, started, statusText} from './browser.mjs';

const url = (server) => address(server, 'scene=Main%20Menu');

function readList(folder) {
  return JSON.parse(readFileSync(path.join(folder, 'files.json'), 'utf8'));
}

// Waits until the page is served by the worker of `version`, its cache holds every listed file,
// the address the page opens at and files.json, and no other build's cache is left.
async function cached(page, version, files) {
  const wanted = [...files.map((entry) => entry.path), '', 'files.json'].sort();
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

async function startsOffline(page, server) {
  server.setOffline(true);
  await page.reload({waitUntil: 'load'});
  await started(page, 'firstFrame');
  assert.equal(await statusText(page), '');
  server.setOffline(false);
}

test('the second visit starts with the server gone', async (t) => {
  const copy = copySite();
  t.after(copy.remove);
  const {server, browser, close} = await session(copy.folder);
  t.after(close);
  const list = readList(copy.folder);
  const {page} = await open(browser, url(server));
  await started(page, 'firstFrame');
  await cached(page, list.version, list.files);
  await startsOffline(page, server);
  // The teacher notes are a page of the site, kept with the rest.
  server.setOffline(true);
  await page.goto(`${server.url}teacher-notes.html`, {waitUntil: 'load'});
  assert.equal(await page.title(), 'Teacher notes');
  server.setOffline(false);
});

test('a new build replaces the cached one whole', async (t) => {
  const copy = copySite();
  t.after(copy.remove);
  const {server, browser, close} = await session(copy.folder);
  t.after(close);
  const old = readList(copy.folder);
  const {page, problems} = await open(browser, url(server));
  await started(page, 'firstFrame');
  await cached(page, old.version, old.files);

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

  // The page still runs the old build's shell but must load the new build's files, not the
  // cached ones that no longer match files.json.
  await page.reload({waitUntil: 'load'});
  await started(page, 'firstFrame');
  assert.equal(await page.evaluate(() => window.gaslaws.version), next.version);
  await cached(page, next.version, next.files);
  const kept = await page.evaluate(async (name, changed) => {
    const key = changed.split('/').map(encodeURIComponent).join('/');
    const response = await (await caches.open(name)).match(key);
    return response ? (await response.arrayBuffer()).byteLength : null;
  }, `gaslaws-${next.version}`, changed);
  assert.equal(kept, bytes.length);
  assert.deepEqual(problems, []);

  await startsOffline(page, server);
  assert.equal(await page.evaluate(() => window.gaslaws.version), next.version);
});
