// Reading aloud in the page: the Read Aloud switch hands each page's words to the browser's
// speechSynthesis as the page begins, and cancels the reading as the page changes; a page
// without speechSynthesis reads nothing and shows no error.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, objectAt, open, session, started, until} from './browser.mjs';
import {canvasBox, pagePoint, rectOf, sceneSizes} from './layout.mjs';

const scene = 'Syringe Selected';
const next = 'Canvas/Dialogue Box/Next Button';
const query = `scene=${encodeURIComponent(scene)}`;

// Records what the app asks of speechSynthesis: each text spoken, and "cancel". A `timed` voice
// also starts each utterance at once and ends it 200 ms later; the gain ramps that the page asks
// of Web Audio are recorded too: the duck and the return.
function stubSpeech(timed) {
  window.spoken = [];
  window.ramps = [];
  const ramp = AudioParam.prototype.linearRampToValueAtTime;
  AudioParam.prototype.linearRampToValueAtTime = function (value, time) {
    window.ramps.push(Math.round(value * 100) / 100);
    return ramp.call(this, value, time);
  };
  window.SpeechSynthesisUtterance = class {
    constructor(text) {
      this.text = text;
    }
  };
  Object.defineProperty(window, 'speechSynthesis', {
    configurable: true,
    value: {
      speak: (utterance) => {
        window.spoken.push(utterance.text);
        if (!timed) return;
        setTimeout(() => utterance.onstart?.(), 0);
        setTimeout(() => utterance.onend?.(), 200);
      },
      cancel: () => window.spoken.push('cancel'),
    },
  });
}

function removeSpeech() {
  Object.defineProperty(window, 'speechSynthesis', {configurable: true, value: undefined});
}

// Switches reading aloud on through the options panel, then turns to page 2.
async function switchOnAndTurnThePage(page) {
  await started(page, 'firstFrame');
  const sizes = sceneSizes(scene);
  const box = await canvasBox(page);
  const click = async (name, shown) => {
    const current = await until(page, `${name} shown`, (state) => {
      const object = state.objects.find((o) => o.name === name);
      return object && object.visible && (!shown || shown(state));
    });
    const found = current.objects.find((o) => o.name === name);
    const point = pagePoint(box, rectOf(current, sizes, found.path).centre);
    await page.mouse.click(point.x, point.y);
  };
  await click('Settings Button');
  // The panel has grown to its full size before a switch on it is clicked.
  await new Promise((resolve) => setTimeout(resolve, 500));
  await click('Read Aloud Toggle');
  await until(page, 'the switch on', (state) =>
    state.objects.some((o) => o.name === 'Read Aloud Toggle' && o.toggle.on),
  );
  await click('Options Close');
  await until(page, 'the panel closed', (state) =>
    state.objects.every((o) => o.name !== 'Options Panel' || !o.visible),
  );
  await click('Next Button', (state) => objectAt(state, next).button.interactable);
  await until(page, 'page 2', (state) =>
    state.objects.some(
      (o) => o.name === 'Lesson' && o.components?.SyringeStoryLine?.dialoguepage === 2,
    ),
  );
}

test('each page is read as it begins, and cancelled as the page changes', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, query), {
    prepare: (opened) => opened.evaluateOnNewDocument(stubSpeech, false),
  });
  await switchOnAndTurnThePage(page);
  const spoken = await page.evaluate(() => window.spoken);
  const texts = spoken.filter((entry) => entry !== 'cancel');
  assert.deepEqual(texts, [
    "Boyle's law states that the pressure of a given mass of an ideal gas is inversely " +
      'proportional to its volume at a constant temperature.',
    "The formula for Boyle's Law is P one V one equals P two V two, where P equals Pressure " +
      'and V equals Volume.',
  ]);
  const between = spoken.slice(spoken.indexOf(texts[0]) + 1, spoken.indexOf(texts[1]));
  assert.ok(between.includes('cancel'), `no cancel between the pages: ${JSON.stringify(spoken)}`);
  assert.deepEqual(problems, []);
});

test('the sound ducks while an utterance sounds and comes back after it', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, query), {
    prepare: (opened) => opened.evaluateOnNewDocument(stubSpeech, true),
  });
  await switchOnAndTurnThePage(page);
  await new Promise((resolve) => setTimeout(resolve, 400));
  const ramps = await page.evaluate(() => window.ramps);
  const down = ramps.indexOf(0.15);
  assert.ok(down >= 0, `never ducked: ${JSON.stringify(ramps)}`);
  assert.equal(ramps.at(-1), 1, `not back: ${JSON.stringify(ramps)}`);
  assert.deepEqual(problems, []);
});

test('a page without speechSynthesis reads nothing and shows no error', async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  const {page, problems} = await open(browser, address(server, query), {
    prepare: (opened) => opened.evaluateOnNewDocument(removeSpeech),
  });
  await switchOnAndTurnThePage(page);
  assert.deepEqual(problems, []);
});
