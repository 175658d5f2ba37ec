// The page around the lessons: it makes sure the browser can run them, loads every file the app
// reads and checks each against files.json, starts the WebAssembly app on the canvas and keeps
// the canvas sharp at any size. The sounds, a large part of the site that no first frame needs,
// come after the first frame, while the learner reads. Whatever stops the lessons from starting
// is said on the page in a sentence, never left as a blank canvas.
//
// It runs from the page's head, before the body is read: the notice that the body holds for a
// page whose script did not load never shows, and the lessons start once the body is there.
'use strict';

(function () {
  document.documentElement.classList.add('scripted');

  const noWebAssembly =
    'This lesson app needs a browser with WebAssembly. ' +
    'Please open it in a current version of Chrome, Firefox, Safari or Edge.';

  // The query parameters that become options of the app's command line, in this order.
  const options = [
    ['scene', '--scene'],
    ['ads', '--ads'],
    ['seed', '--seed'],
    ['fps', '--fps'],
    ['ad-delay', '--ad-delay'],
  ];

  const fonts = [
    ['GasLaws Sans', 'fonts/DejaVuSans.ttf'],
    ['GasLaws Sans Bold', 'fonts/DejaVuSans-Bold.ttf'],
    ['GasLaws Mono', 'fonts/DejaVuSansMono.ttf'],
  ];

  // How long a first visit waits for the server to begin answering before it says that there
  // is no network; with an offline copy the page never waits for the server.
  const patience = 8000;
  const noNetwork =
    'The lessons need a working internet connection the first time they open; ' +
    'please connect and reload the page.';

  let canvas;
  let status;
  let portraitHint;

  // A message meant for the person in front of the page, as opposed to a fault in this code.
  class Problem extends Error {}

  function deferred() {
    const handle = {};
    handle.promise = new Promise((resolve, reject) => {
      handle.resolve = resolve;
      handle.reject = reject;
    });
    // A page that fails before anyone awaits these must not add an unhandled rejection.
    handle.promise.catch(() => {});
    return handle;
  }

  const ready = deferred();
  const firstFrame = deferred();
  const loaded = deferred();  // every file is in, the later ones too
  let app = null;  // the module, once it has said it takes commands
  let version = null;
  let failed = false;

  // The first message stays: a missing file also makes everything after it fail.
  function fail(message) {
    if (failed) return;
    failed = true;
    document.body.classList.add('failed');
    status.textContent = message;
    status.hidden = false;
    const error = new Error(message);
    ready.reject(error);
    firstFrame.reject(error);
    loaded.reject(error);
  }

  function say(message) {
    if (!failed) status.textContent = message;
  }

  // One line for the app's driver: what it printed, as JSON lines ending with the done line.
  // gaslaws.drive exists only on a driven page (?driver), once gaslaws.ready has resolved.
  function drive(line) {
    const printed = app.gaslawsDrive(String(line));
    // A line that is no command is refused as the desktop's driver refuses it, with its reason.
    if (printed.startsWith('gaslaws: ')) throw new Error(printed);
    return printed;
  }

  window.gaslaws = {
    ready: ready.promise,
    firstFrame: firstFrame.promise,
    loaded: loaded.promise,
    get version() {
      return version;
    },
    // The app's state as JSON text, as the driver's `state` prints it, in either mode.
    state() {
      if (!app) throw new Error('The app has a state only once gaslaws.ready has resolved.');
      return app.ccall('gaslaws_state', 'string', [], []);
    },
    // With ?driver: draws the frame on show again whole, to compare with what its damage drew.
    redrawWhole() {
      if (!app) throw new Error('The app draws only once gaslaws.ready has resolved.');
      app.ccall('gaslaws_redraw_whole', null, [], []);
    },
  };

  // --- The canvas ------------------------------------------------------------------------------

  // The drawing buffer matches the device's pixels, so the lessons are sharp on any screen; the
  // app letterboxes its 16:9 picture inside whatever size this gives.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    // Setting the size clears the canvas, so only a real change does it.
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    const coarse = window.matchMedia('(pointer: coarse)').matches;
    portraitHint.hidden = !(coarse && window.innerHeight > window.innerWidth);
  }

  // A change of zoom or a move to another screen changes the pixel ratio without a resize.
  let ratioQuery = null;
  function watchPixelRatio() {
    if (ratioQuery) ratioQuery.removeEventListener('change', onPixelRatio);
    ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratioQuery.addEventListener('change', onPixelRatio);
  }
  function onPixelRatio() {
    fitCanvas();
    watchPixelRatio();
  }

  function setUpCanvas() {
    fitCanvas();
    watchPixelRatio();
    window.addEventListener('resize', fitCanvas);
    window.addEventListener('orientationchange', fitCanvas);
    if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(canvas);
    // A long press on a slider is a lesson's gesture, not a request for a menu or a selection.
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('selectstart', (event) => event.preventDefault());
  }

  // --- Files -----------------------------------------------------------------------------------

  // A file's address on the server. The version keeps a file of one build from being taken for
  // the same file of another, in the browser's cache and in the service worker's.
  function address(path) {
    const encoded = path.split('/').map(encodeURIComponent).join('/');
    return `${encoded}?version=${encodeURIComponent(version)}`;
  }

  // The list of a build's files at that address, or null when no usable one came in time: no
  // answer, an error, or something else in its place (a Wi-Fi's sign-in page).
  async function fetchList(url) {
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), patience);
    try {
      const response = await fetch(url, {cache: 'no-cache', signal: stop.signal});
      if (!response.ok) throw new Error(`${response.status}`);
      const list = await response.json();
      if (!list || typeof list.version !== 'string' || !Array.isArray(list.files)) {
        throw new Error('not a list of files');
      }
      return list;
    } catch (error) {
      console.warn(`gaslaws: ${url}: ${error.message}`);
      return null;
    } finally {
      clearTimeout(timer);
    }
  }

  // The build to start: the offline copy's when there is one (the service worker answers at
  // once), else the server's. Without either there is nothing to start.
  async function readList() {
    const list = await fetchList('files.json');
    if (!list) throw new Problem(noNetwork);
    return list;
  }

  function hex(buffer) {
    const digits = (byte) => byte.toString(16).padStart(2, '0');
    return Array.from(new Uint8Array(buffer), digits).join('');
  }

  async function intact(entry, bytes) {
    if (bytes.length !== entry.bytes) return false;
    // Browsers offer hashing only to secure pages (https, or this machine); a page opened over
    // plain http from another machine can still check the sizes.
    if (!window.crypto || !window.crypto.subtle) return true;
    return hex(await window.crypto.subtle.digest('SHA-256', bytes)) === entry.sha256;
  }

  async function loadFile(entry, progress) {
    let response;
    let bytes;
    try {
      response = await fetch(address(entry.path));
      if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
    } catch {
      throw new Problem(`The file ${entry.path} could not be loaded (no connection).`);
    }
    if (!response.ok) {
      throw new Problem(`The file ${entry.path} could not be loaded (${response.status}).`);
    }
    if (!(await intact(entry, bytes))) throw new Problem(`The file ${entry.path} is damaged.`);
    progress(bytes.length);
    return bytes;
  }

  // What the page loads before the app starts: every file under data/ but the sounds, the fonts
  // and the app's code, each checked; the progress counts their bytes. The sounds come later, as
  // the app runs, but on a driven page, which answers as the desktop's driver does from the
  // start, sounds and all.
  function planLoading(list, driven) {
    const byPath = new Map(list.files.map((entry) => [entry.path, entry]));
    const listed = (path) => {
      const entry = byPath.get(path);
      if (!entry) throw new Problem(`The file ${path} could not be loaded (not in files.json).`);
      return entry;
    };
    const files = list.files.filter((entry) => entry.path.startsWith('data/'));
    const sound = (entry) => !driven && /\.(ogg|wav)$/.test(entry.path);
    const data = files.filter((entry) => !sound(entry));
    const later = files.filter(sound);
    const faces = fonts.map(([, path]) => listed(path));
    const code = listed('gaslaws.wasm');
    const total = [...data, ...faces, code].reduce((sum, entry) => sum + entry.bytes, 0);
    let loaded = 0;
    const progress = (bytes) => {
      loaded += bytes;
      say(`Loading the lessons… ${Math.floor((100 * loaded) / Math.max(total, 1))} %`);
    };
    return {data, later, faces, code, progress};
  }

  function writeFile(module, path, bytes) {
    module.FS.mkdirTree('/' + path.slice(0, path.lastIndexOf('/')));
    module.FS.writeFile('/' + path, bytes);
  }

  // Each later file is checked as the first ones are and handed to the app as it comes in; a
  // file that cannot be had is said as one of the first would be. The offline copy is begun only
  // once all are in, so that the worker finds each in the browser's cache instead of fetching it
  // a second time.
  async function loadLater(module, entries) {
    try {
      await Promise.all(
        entries.map(async (entry) => {
          const bytes = await loadFile(entry, () => {});
          writeFile(module, entry.path, bytes);
          module.ccall('gaslaws_file_arrived', null, ['string'], ['/' + entry.path]);
        }),
      );
    } catch (error) {
      fail(explain(error));
      return;
    }
    // A build that stopped meanwhile (its data check refused it) is not one to keep.
    if (failed) return;
    loaded.resolve();
    keepOffline();
  }

  async function loadFiles(entries, progress) {
    const contents = await Promise.all(entries.map((entry) => loadFile(entry, progress)));
    return new Map(entries.map((entry, index) => [entry.path, contents[index]]));
  }

  // Compiled while the data still loads, so that the app starts as soon as the data is in.
  async function compileApp(entry, progress) {
    const bytes = await loadFile(entry, progress);
    try {
      return await WebAssembly.compile(bytes);
    } catch {
      throw new Problem(`The file ${entry.path} is damaged.`);
    }
  }

  async function loadFonts(files) {
    await Promise.all(
      fonts.map(async ([family, path]) => {
        const face = new FontFace(family, files.get(path));
        try {
          await face.load();
        } catch {
          throw new Problem(`The file ${path} is damaged.`);
        }
        document.fonts.add(face);
      }),
    );
  }

  function loadScript(path) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = address(path);
      script.onload = resolve;
      script.onerror = () => reject(new Problem(`The file ${path} could not be loaded.`));
      document.head.append(script);
    });
  }

  // --- The service worker ----------------------------------------------------------------------

  // Registered only once the lessons run, so that on a first visit its copying does not compete
  // with the page's own loading; it takes what the page loaded from the browser's cache. Its
  // address carries the build's version: a new build is a new worker, which fetches that build
  // in the background and replaces the old one and its cache, for the next start.
  async function keepOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    const current = navigator.serviceWorker.controller;
    let latest = version;
    if (current) {
      // This start came from the offline copy; the server may hold a newer build by now.
      const list = await fetchList('files.json?latest');
      if (!list) return;
      latest = list.version;
    }
    const name = `service-worker.js?version=${encodeURIComponent(latest)}`;
    const script = new URL(name, location.href);
    // The worker of this build already serves the page: asking again would only try the network.
    if (current && current.scriptURL === script.href) return;
    await navigator.serviceWorker
      .register(script.href)
      .catch((error) => console.warn('gaslaws: no offline copy:', error.message));
  }

  // --- The app ---------------------------------------------------------------------------------

  function commandLine() {
    const query = new URLSearchParams(location.search);
    const line = [];
    for (const [name, option] of options) if (query.has(name)) line.push(option, query.get(name));
    // The switches: driven by a test, whether it keeps its notebook, and classroom mode (a
    // school's shortcut).
    for (const name of ['driver', 'keep', 'classroom']) {
      if (query.has(name)) line.push(`--${name}`, query.get(name));
    }
    return line;
  }

  function startApp(compiled, data, later) {
    const module = {
      canvas,
      arguments: commandLine(),
      gaslawsLater: later.map((entry) => '/' + entry.path),
      // The app's code is already compiled and checked; emscripten only instantiates it.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then(
          (instance) => receive(instance, compiled),
          (error) => fail(explain(error)),
        );
        return {};
      },
      preRun: [
        () => {
          for (const [path, bytes] of data) writeFile(module, path, bytes);
        },
      ],
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => fail(stopped(what)),
      gaslawsReady: () => {
        app = module;
        if (typeof module.gaslawsDrive === 'function') window.gaslaws.drive = drive;
        say('');
        ready.resolve();
        loadLater(module, later);
      },
      gaslawsFirstFrame: () => {
        const time = performance.now();
        performance.mark('gaslaws-first-frame');
        say('');
        firstFrame.resolve(time);
      },
      gaslawsFailed: (message) => fail(message || 'The lessons could not start.'),
    };
    return window.createGaslaws(module);
  }

  function stopped(what) {
    return `The lessons stopped because of an error (${what}). Please reload the page.`;
  }

  function explain(error) {
    if (error instanceof Problem) return error.message;
    if (typeof WebAssembly !== 'object') return noWebAssembly;
    const text = String((error && error.message) || error);
    if (/no native wasm support/i.test(text)) return noWebAssembly;
    return `The lessons could not start (${text}). Please reload the page.`;
  }

  async function start() {
    canvas = document.getElementById('canvas');
    status = document.getElementById('status');
    portraitHint = document.getElementById('portrait-hint');
    document.getElementById('no-page-script').remove();
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      fail(noWebAssembly);
      return;
    }
    setUpCanvas();
    say('Loading the lessons…');
    // A crash while the lessons run is said too, instead of leaving a frozen picture.
    window.addEventListener('error', (event) => {
      const fromApp =
        event.error instanceof WebAssembly.RuntimeError || /gaslaws\.js/.test(event.filename || '');
      if (fromApp) fail(stopped((event.error && event.error.message) || event.message));
    });
    try {
      const list = await readList();
      version = list.version;
      const plan = planLoading(list, new URLSearchParams(location.search).has('driver'));
      const [data, faces, compiled] = await Promise.all([
        loadFiles(plan.data, plan.progress),
        loadFiles(plan.faces, plan.progress),
        compileApp(plan.code, plan.progress),
        loadScript('gaslaws.js'),
      ]);
      await loadFonts(faces);
      if (typeof window.createGaslaws !== 'function') {
        throw new Problem('The file gaslaws.js is damaged.');
      }
      say('Starting the lessons…');
      await startApp(compiled, data, plan.later);
    } catch (error) {
      fail(explain(error));
    }
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
