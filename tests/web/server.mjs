// A static file server for the site folder, on the loopback address only, so that the browser
// tests and scripts/web need nothing beyond node. It can be told to go offline, refusing every
// request, to show that the page then starts from the service worker's cache.
//
//   node tests/web/server.mjs FOLDER [PORT]
import {createServer} from 'node:http';
import {createReadStream, promises as fs} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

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

// Serves FOLDER on 127.0.0.1 at PORT (0: any free port). Resolves to
// {url, port, requests, setOffline(bool), stop()}; `requests` counts the requests answered.
export async function start(folder, port = 0) {
  const root = path.resolve(folder);
  const sockets = new Set();
  let offline = false;
  const state = {requests: 0};

  const server = createServer(async (request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    const file = fileFor(root, request.url);
    let stat = null;
    if (file) stat = await fs.stat(file).catch(() => null);
    if (!stat?.isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('Not found\n');
      return;
    }
    state.requests += 1;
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
    createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
  server.on('connection', (socket) => {
    if (offline) {
      socket.destroy();
      return;
    }
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const bound = server.address().port;
  return {
    url: `http://127.0.0.1:${bound}/`,
    port: bound,
    get requests() {
      return state.requests;
    },
    setOffline(value) {
      offline = value;
      // Kept-alive connections would otherwise still carry requests.
      if (offline) for (const socket of sockets) socket.destroy();
    },
    stop() {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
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
  const server = await start(folder, Number(port ?? 0));
  console.log(`Serving ${path.resolve(folder)} on ${server.url}`);
  const quit = () => server.stop().then(() => process.exit(0));
  process.on('SIGINT', quit);
  process.on('SIGTERM', quit);
}
