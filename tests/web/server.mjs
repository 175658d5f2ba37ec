// A static file server for the site folder, on the loopback address only, so that the browser
// tests and scripts/web need nothing beyond node. It can be told to misbehave as the networks a
// learner meets do (refusing every connection, answering every address with an error or with a
// Wi-Fi sign-in page, or never answering), to show that the page then starts from the service
// worker's copy, and it counts the bytes it sent of each file, to show that a visit fetches each
// file once. It can gzip what it serves, as a web host does, and hold a file back for a while,
// as a slow network does.
//
//   node tests/web/server.mjs FOLDER [PORT]
import {createServer} from 'node:http';
import {createReadStream, promises as fs} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
};

export function contentType(file) {
  return types[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// What a hotel's or a school's Wi-Fi answers for every address until the person signs in.
const signInPage =
  '<!DOCTYPE html>\n<html><head><title>Sign in</title></head>' +
  '<body><form method="post"><p>Sign in to use the Wi-Fi.</p>' +
  '<input name="code"><button>Connect</button></form></body></html>\n';

// What a host gzips: all but the pictures and sounds that are compressed already.
const compressed = new Set(['.png', '.ogg']);

// The ways the network can answer badly, by the name that `misbehave` takes.
export const misbehaviours = ['refuse', 503, 404, 'sign-in', 'silent'];

// The file a request names inside the folder, or null when it names one outside it.
function fileFor(folder, url) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(url, 'http://host').pathname);
  } catch {
    return null;
  }
  if (pathname.includes('\0')) return null;
  const file = path.join(folder, pathname);
  if (file !== folder && !file.startsWith(folder + path.sep)) return null;
  return pathname.endsWith('/') ? path.join(file, 'index.html') : file;
}

// Serves FOLDER on 127.0.0.1 at PORT (0: any free port); with `gzip`, each file a browser takes
// gzip-compressed goes so, at the strongest level. Resolves to
// {url, port, requests, sent, misbehave(mode, {except}), setOffline(bool), hold(path), stop()}:
// `requests` counts the files answered, `sent` maps each file's path in the folder (index.html
// for the folder's own address) to the bytes of it sent (of the file, before any compression),
// and `misbehave` takes one of `misbehaviours`, or null to serve again; the paths in `except` are
// still served (a page that came in before the network went bad). `hold` keeps the answers for
// the file's path waiting until the function it returns is called.
export async function start(folder, port = 0, {gzip = false} = {}) {
  const root = path.resolve(folder);
  const sockets = new Set();
  let mode = null;
  let spared = new Set();
  const held = new Map();  // path -> promise of its release
  const zipped = new Map();  // file -> {modified, body}
  const state = {requests: 0, sent: new Map()};

  function answerBadly(request, response) {
    if (mode === 'refuse') {
      request.socket.destroy();
    } else if (mode === 'sign-in') {
      const body = Buffer.from(signInPage);
      response.writeHead(200, {
        'Content-Type': 'text/html; charset=utf-8',
        'Content-Length': body.length,
        'Cache-Control': 'no-store',
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } else if (typeof mode === 'number') {
      response.writeHead(mode, {'Content-Type': 'text/plain; charset=utf-8'}).end(`${mode}\n`);
    }
    // 'silent': the request is taken and never answered; stop() ends its connection.
  }

  const server = createServer(async (request, response) => {
    const file = fileFor(root, request.url);
    const name = file && path.relative(root, file).split(path.sep).join('/');
    if (mode !== null && !spared.has(name)) {
      answerBadly(request, response);
      return;
    }
    if (held.has(name)) await held.get(name);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    let stat = null;
    if (file) stat = await fs.stat(file).catch(() => null);
    if (!stat?.isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('Not found\n');
      return;
    }
    state.requests += 1;
    const accepts = /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
    if (gzip && accepts && !compressed.has(path.extname(file).toLowerCase())) {
      let found = zipped.get(file);
      if (!found || found.modified !== stat.mtimeMs) {
        found = {modified: stat.mtimeMs, body: gzipSync(await fs.readFile(file), {level: 9})};
        zipped.set(file, found);
      }
      response.writeHead(200, {
        'Content-Type': contentType(file),
        'Content-Length': found.body.length,
        'Content-Encoding': 'gzip',
        'Cache-Control': 'no-cache',
        Vary: 'Accept-Encoding',
      });
      if (request.method !== 'HEAD') state.sent.set(name, (state.sent.get(name) ?? 0) + stat.size);
      response.end(request.method === 'HEAD' ? undefined : found.body);
      return;
    }
    // Every answer is checked again with the server, as a fresh build must reach the page.
    response.writeHead(200, {
      'Content-Type': contentType(file),
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file)
      .on('data', (chunk) => state.sent.set(name, (state.sent.get(name) ?? 0) + chunk.length))
      .on('error', () => response.destroy())
      .pipe(response);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const bound = server.address().port;
  const served = {
    url: `http://127.0.0.1:${bound}/`,
    port: bound,
    get requests() {
      return state.requests;
    },
    get sent() {
      return state.sent;
    },
    misbehave(value, {except = []} = {}) {
      if (value !== null && !misbehaviours.includes(value)) throw new Error(`no mode ${value}`);
      mode = value;
      spared = new Set(except);
      // Kept-alive connections, and requests left unanswered, would otherwise carry on.
      for (const socket of sockets) socket.destroy();
    },
    setOffline(value) {
      served.misbehave(value ? 'refuse' : null);
    },
    hold(name) {
      let release;
      held.set(name, new Promise((resolve) => (release = resolve)));
      return () => {
        held.delete(name);
        release();
      };
    },
    stop() {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
  return served;
}

export async function stop(server) {
  await server.stop();
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node tests/web/server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await start(folder, Number(port ?? 0), {gzip: true});
  console.log(`Serving ${path.resolve(folder)} on ${server.url}`);
  const quit = () => server.stop().then(() => process.exit(0));
  process.on('SIGINT', quit);
  process.on('SIGTERM', quit);
}
