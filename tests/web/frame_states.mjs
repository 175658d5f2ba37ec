// The states that the page's frames are measured in, each reached through the driver and then
// left to the page's own frames.
import path from 'node:path';
import {requireSite} from './browser.mjs';
import * as server from './server.mjs';

export const states = [
  {
    name: 'ball heating',
    scene: 'Ball Selected',
    setUp: ['frames 2', 'tap "Skip Lesson"', 'frames 1', 'tap "Candle"', 'frames 30'],
  },
  {
    name: 'spray can spraying',
    scene: 'Spray Paint Selected',
    setUp: ['frames 2', 'tap "Skip Lesson"', 'frames 1', 'tap "Reset Button"', 'frames 1', 'tap "Trigger"'],
  },
  {
    name: 'cooker boiling',
    scene: 'Pressure Cooker Selected',
    setUp: [
      'frames 2',
      'tap "Skip Lesson"',
      'frames 40',
      'tap "Switcher"',
      'frames 40',
      'tap "Switcher"',
      'frames 40',
      'tap "Switcher"',
      'frames 900',
    ],
  },
  {name: 'syringe', scene: 'Syringe Selected', setUp: ['frames 2', 'tap "Skip Lesson"', 'frames 60']},
  {name: 'balloon', scene: 'Air Balloon Selected', setUp: ['frames 2', 'tap "Skip Lesson"', 'frames 60']},
  {name: 'main menu', scene: 'Main Menu', setUp: ['frames 2']},
  {name: 'scientist selection', scene: 'Select Scientist', setUp: ['frames 2']},
  {name: 'loading scene', scene: 'Loading Scene', setUp: ['frames 2']},
];

// The ball lesson's first page once it has typed itself out: nothing on it moves.
export const still = {scene: 'Ball Selected', setUp: ['wait 12']};


// The app's module, caught as the page makes it, so that a page running its own frames can be
// brought to a state with driver lines (gaslaws.drive exists only on a driven page, which runs
// no frames of its own).
export async function catchModule(page) {
  await page.evaluateOnNewDocument(() => {
    let made;
    Object.defineProperty(window, 'createGaslaws', {
      configurable: true,
      get: () => made,
      set: (create) => {
        made = (module) => {
          window.gaslawsModule = module;
          return create(module);
        };
      },
    });
  });
}

// Driver lines on a page whose module catchModule caught.
export async function driveLines(page, lines) {
  await page.evaluate((all) => {
    for (const line of all)
      window.gaslawsModule.ccall('gaslaws_drive', 'string', ['string', 'number'], [line, line.length]);
  }, lines);
}

// A server for each built site folder, in order.
export async function serveSites(folders) {
  const served = [];
  for (const folder of folders) {
    requireSite(path.resolve(folder));
    served.push(await server.start(path.resolve(folder)));
  }
  return served;
}
