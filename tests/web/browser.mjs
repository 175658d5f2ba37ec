// What the browser tests share: the built site, a server for it, Debian's chromium, and the
// page's window.gaslaws as the tests use it.
import assert from 'node:assert/strict';
import {accessSync, constants, cpSync, existsSync, mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import * as server from './server.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// GASLAWS_SITE points the tests at another build of the site.
export const site = path.resolve(process.env.GASLAWS_SITE ?? path.join(root, 'build/web/site'));

// Without the build there is nothing to test: that is a failure to see, not a skip to miss.
export function requireSite(folder = site) {
  assert.ok(
    existsSync(path.join(folder, 'gaslaws.wasm')),
    `${path.relative(root, folder)}/gaslaws.wasm is missing: build the web preset first ` +
      '(scripts/web, or cmake --preset web && cmake --build --preset web)',
  );
}

function chromium() {
  const candidates = ['/usr/bin/chromium'];
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    if (folder) candidates.push(path.join(folder, 'chromium'));
  }
  for (const candidate of candidates) {
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('chromium is missing: apt-get install chromium');
}

// Each launch has a profile of its own, so no visit inherits another's caches or workers;
// close() ends the browser and removes the profile.
export async function launch() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'gaslaws-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--mute-audio',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium(),
    ignoreDefaultArgs: true,
    args,
    pipe: true,
    defaultViewport: {width: 1280, height: 720},
  });
  return {
    browser,
    async close() {
      await browser.close();
      // The browser's helpers may still be writing as it exits.
      rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
    },
  };
}

// A server for the site folder and a browser; close() ends both.
export async function session(folder = site, options = {}) {
  requireSite(folder);
  const served = await server.start(folder, 0, options);
  const launched = await launch();
  return {
    server: served,
    browser: launched.browser,
    async close() {
      await launched.close();
      await served.stop();
    },
  };
}

// A copy of the site to change, removed again by the returned function.
export function copySite() {
  requireSite();
  const folder = mkdtempSync(path.join(os.tmpdir(), 'gaslaws-site-'));
  cpSync(site, folder, {recursive: true});
  return {folder, remove: () => rmSync(folder, {recursive: true, force: true})};
}

// A page at the address, with every console error and uncaught error it shows collected.
export async function open(browser, url, {prepare} = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  if (prepare) await prepare(page);
  await page.goto(url, {waitUntil: 'load'});
  return {page, problems};
}

export function address(server, query) {
  return `${server.url}?${query}`;
}

// Waits for gaslaws.ready or gaslaws.firstFrame; a failure names what the page says.
export async function started(page, what = 'ready', seconds = 60) {
  try {
    return await page.evaluate(
      (name, limit) =>
        Promise.race([
          window.gaslaws[name],
          new Promise((resolve, reject) =>
            setTimeout(() => reject(new Error(`no ${name} in ${limit} s`)), limit * 1000),
          ),
        ]),
      what,
      seconds,
    );
  } catch (error) {
    const status = await page.$eval('#status', (element) => element.textContent).catch(() => '');
    throw new Error(`gaslaws.${what}: ${error.message}; the page says: ${JSON.stringify(status)}`);
  }
}

// One driver line: its output as parsed JSON lines, which must end with the done line.
export async function drive(page, line) {
  const printed = await page.evaluate((text) => window.gaslaws.drive(text), line);
  const lines = printed
    .split('\n')
    .filter((text) => text.trim() !== '')
    .map((text) => {
      try {
        return JSON.parse(text);
      } catch {
        return assert.fail(`drive(${JSON.stringify(line)}) printed ${JSON.stringify(printed)}`);
      }
    });
  assert.ok(
    lines.length > 0 && typeof lines.at(-1).done === 'string',
    `drive(${JSON.stringify(line)}) did not end with a done line: ${JSON.stringify(printed)}`,
  );
  return lines;
}

// The app's state now: {scene, objects: [{path, name, visible, position, scale, …}]}.
export async function state(page) {
  const parsed = JSON.parse(await page.evaluate(() => window.gaslaws.state()));
  return parsed.state ?? parsed;
}

export function objectAt(current, objectPath) {
  const found = current.objects.find((object) => object.path === objectPath);
  assert.ok(found, `no object ${objectPath} in the state of ${current.scene}`);
  return found;
}

// Polls the state until `check` holds.
export async function until(page, description, check, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const current = await state(page);
    if (check(current)) return current;
    if (Date.now() > end) assert.fail(`no ${description} in ${seconds} s`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export async function statusText(page) {
  return page.$eval('#status', (element) => element.textContent);
}

// The bytes that came over the network, as the browser counts them (headers and the body as
// sent, compressed or not), for the page and every file it asked for before its first frame. A
// file still coming in is counted once it is in, so this waits for the page to settle first.
export async function bytesBeforeFirstFrame(page, settle = 2000) {
  return page.evaluate(async (settle) => {
    await window.gaslaws.firstFrame;
    await new Promise((resolve) => setTimeout(resolve, settle));
    const mark = performance.getEntriesByName('gaslaws-first-frame')[0].startTime;
    const entries = [
      ...performance.getEntriesByType('navigation'),
      ...performance.getEntriesByType('resource'),
    ];
    return entries
      .filter((entry) => entry.startTime < mark)
      .reduce((sum, entry) => sum + entry.transferSize, 0);
  }, settle);
}
