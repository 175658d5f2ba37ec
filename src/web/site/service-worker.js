// The offline copy of the lessons. Each build is its own worker: the page registers this file
// with the build's version in its address, and the worker keeps that build's files in a cache
// named after it. A new build installs a new worker beside the old, which then gives way and
// takes its cache with it, so two builds' files are never mixed.
//
// The kept copy answers first, network or not: the files are this build's whole, so there is
// nothing newer to wait for, and the page itself asks the server for a new build once it runs.
// The network is asked only for what the copy lacks, and its answer counts only when it is this
// build's file, in a few seconds: a sign-in page, an error or a server that never answers is
// the same as no network.
'use strict';

const version = new URL(self.location.href).searchParams.get('version') || 'unversioned';
const prefix = 'gaslaws-';
const cacheName = prefix + version;
const scope = new URL('./', self.location.href);
const listPath = 'files.json';
// The worker's own script is kept by the browser with the worker; the copy never serves it.
const ownPath = new URL(self.location.href).pathname.slice(scope.pathname.length);
// How long the network has to begin its answer before it counts as no network.
const patience = 4000;

// The same encoding as the page's, so that both name a file by one address.
function address(path) {
  return path.split('/').map(encodeURIComponent).join('/');
}

// The key a file is kept under: its address without a query, and the folder's own address for
// the page a person opens.
function keyOf(path) {
  return path === '' ? './' : address(path);
}

function hex(buffer) {
  const digits = (byte) => byte.toString(16).padStart(2, '0');
  return Array.from(new Uint8Array(buffer), digits).join('');
}

async function matches(entry, response) {
  if (!response.ok) return false;
  const bytes = await response.clone().arrayBuffer();
  if (bytes.byteLength !== entry.bytes) return false;
  return hex(await crypto.subtle.digest('SHA-256', bytes)) === entry.sha256;
}

function isList(list) {
  return Boolean(list) && typeof list.version === 'string' && Array.isArray(list.files);
}

async function readList(response) {
  if (!response.ok) return null;
  const list = await response.clone().json().catch(() => null);
  return isList(list) ? list : null;
}

// The network's answer, or a rejection once it has not begun to answer in time.
async function fromNetwork(request, init = {}) {
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), patience);
  try {
    return await fetch(request, {...init, signal: stop.signal});
  } finally {
    clearTimeout(timer);
  }
}

// --- Installing: this build's files, each fetched once --------------------------------------

// The page has just loaded most of these files at these addresses: asked for as the page asked,
// from the browser's cache whatever its age, they cost no second download. What the page loads
// by its versioned address is the app, its fonts and its data; the rest it names plainly, and
// the page a person opens is at the address they opened it at.
function sources(path, opened) {
  if (path === 'index.html') return [...opened, './'];
  const versioned = /^(data|fonts)\//.test(path) || path.startsWith('gaslaws.');
  return [versioned ? `${address(path)}?version=${encodeURIComponent(version)}` : address(path)];
}

// The first answer that is this build's file: from the browser's cache (or the network when it
// holds none), then once more from the network in case what it held was stale.
async function fetchChecked(description, urls, check) {
  const attempts = [...urls.map((url) => [url, 'force-cache']), [urls.at(-1), 'no-cache']];
  for (const [url, cache] of attempts) {
    const response = await fetch(url, {cache}).catch(() => null);
    if (response && (await check(response))) return response;
  }
  throw new Error(`${description} of build ${version} could not be fetched`);
}

async function install() {
  const pages = [scope.pathname, `${scope.pathname}index.html`];
  const opened = (await self.clients.matchAll({type: 'window', includeUncontrolled: true}))
    .map((client) => new URL(client.url))
    .filter((url) => url.origin === scope.origin && pages.includes(url.pathname))
    .map((url) => url.href);
  // The list as the page read it: at its first visit, or as it asked for a newer build.
  let list = null;
  const isThisBuild = async (response) => {
    list = await readList(response);
    // The server already holds another build: that build's page will register its own worker.
    return list !== null && list.version === version;
  };
  const listed = await fetchChecked(listPath, [listPath, `${listPath}?latest`], isThisBuild);
  await caches.delete(cacheName);  // what an earlier, broken-off install left
  const cache = await caches.open(cacheName);
  try {
    const kept = list.files.filter((entry) => entry.path !== ownPath);
    await Promise.all(
      kept.map(async (entry) => {
        const response = await fetchChecked(entry.path, sources(entry.path, opened), (answer) =>
          matches(entry, answer),
        );
        if (entry.path === 'index.html') await cache.put(keyOf(''), response.clone());
        await cache.put(keyOf(entry.path), response);
      }),
    );
    await cache.put(listPath, listed);
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

// --- Answering: the kept copy first ---------------------------------------------------------

// This build's list as kept, by path; null while the copy has none.
async function keptEntries(cache) {
  const kept = await cache.match(listPath);
  const list = kept ? await readList(kept) : null;
  return list ? new Map(list.files.map((entry) => [entry.path, entry])) : null;
}

// A file the copy lacks (the browser evicted it, or it was lost): the network's answer, put back
// when it is this build's file, so that the next start without a network has it again.
async function restore(cache, request, path) {
  const network = await fromNetwork(request).catch(() => null);
  if (path === listPath) {
    const list = network && (await readList(network));
    if (!list) return Response.error();
    if (list.version === version) await cache.put(listPath, network.clone());
    return network;  // another build's list: the page loads that build from the server
  }
  const entries = await keptEntries(cache);
  const entry = entries && entries.get(path === '' ? 'index.html' : path);
  if (!entry) return network || Response.error();
  if (!network || !(await matches(entry, network))) return Response.error();
  await cache.put(keyOf(path), network.clone());
  return network;
}

async function answer(request, path) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(keyOf(path));
  return kept || restore(cache, request, path);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page's question whether the server holds a newer build, and another build's files, are
  // for the server; the query is otherwise the page's own (scene, driver…).
  const asked = url.searchParams.get('version');
  if (url.searchParams.has('latest') || (asked !== null && asked !== version)) return;
  let path;
  try {
    path = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  } catch {
    return;
  }
  event.respondWith(answer(request, path));
});
