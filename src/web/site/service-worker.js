// The offline copy of the lessons. Each build is its own worker: the page registers this file
// with the build's version in its address, and the worker keeps that build's files in a cache
// named after it. A new build installs a new worker beside the old, which then gives way and
// takes its cache with it, so two builds' files are never mixed.
'use strict';

const version = new URL(self.location.href).searchParams.get('version') || 'unversioned';
const prefix = 'gaslaws-';
const cacheName = prefix + version;
// What the page needs beyond the files that files.json lists: the address a person opens.
const shell = ['./', 'index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'files.json'];
const listPath = new URL('files.json', self.location.href).pathname;

// The same encoding as the page's, so that both name a file by one address.
function address(path) {
  return path.split('/').map(encodeURIComponent).join('/');
}

function hex(buffer) {
  const digits = (byte) => byte.toString(16).padStart(2, '0');
  return Array.from(new Uint8Array(buffer), digits).join('');
}

async function fetchFresh(path) {
  const response = await fetch(path, {cache: 'no-cache'});
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return response;
}

// A file is kept only when it is the one files.json describes: a damaged copy in the cache
// would break every later visit made without a connection.
async function keepChecked(cache, entry) {
  const response = await fetchFresh(address(entry.path));
  const bytes = await response.clone().arrayBuffer();
  const sum = hex(await crypto.subtle.digest('SHA-256', bytes));
  if (bytes.byteLength !== entry.bytes || sum !== entry.sha256) {
    throw new Error(`${entry.path} is damaged`);
  }
  await cache.put(address(entry.path), response);
}

async function install() {
  const listed = await fetchFresh('files.json');
  const list = await listed.clone().json();
  // The server already holds another build: that build's page will register its own worker.
  if (list.version !== version) throw new Error(`files.json is of build ${list.version}`);
  await caches.delete(cacheName);  // what an earlier, broken-off install left
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(list.files.map((entry) => keepChecked(cache, entry)));
    const listedPaths = new Set(list.files.map((entry) => address(entry.path)));
    const rest = shell.filter((path) => path !== 'files.json' && !listedPaths.has(path));
    await Promise.all(rest.map(async (path) => cache.put(path, await fetchFresh(path))));
    await cache.put('files.json', listed);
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

// The page asks for a build's files with that build's version in the address; the query is
// otherwise the page's own (scene, driver…), so it plays no part in finding a file.
async function fromCache(request, url) {
  const name = prefix + (url.searchParams.get('version') || version);
  if (!(await caches.has(name))) return undefined;
  const cache = await caches.open(name);
  return cache.match(request, {ignoreSearch: true});
}

async function cacheFirst(request, url) {
  return (await fromCache(request, url)) || fetch(request);
}

// files.json is how the page learns of a new build, so the network has the first word; without
// a connection the cached one starts this build.
async function networkFirst(request, url) {
  try {
    return await fetch(request);
  } catch (error) {
    const cached = await fromCache(request, url);
    if (cached) return cached;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const answer = url.pathname === listPath ? networkFirst : cacheFirst;
  event.respondWith(answer(request, url));
});
