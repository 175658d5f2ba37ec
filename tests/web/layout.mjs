// Where a scene's objects lie on the page, for tests that tap, drag and look at pixels as a
// person would. The scene file gives each object's size; the app's state gives its position and
// scale now. The canvas is 1920×1080 with its origin at the centre and y up, letterboxed 16:9
// inside the canvas element.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {root} from './browser.mjs';

const canvasWidth = 1920;
const canvasHeight = 1080;

// A scene file's objects with its prefab entries put in their place, as the app places them: a
// prefab of one object, or of several with {"parameter": NAME} values put in.
function placed(objects) {
  const result = [];
  for (const object of objects ?? []) {
    if (!object.prefab) {
      result.push({...object, children: placed(object.children)});
      continue;
    }
    const file = path.join(root, 'scenes', 'prefabs', `${object.prefab}.json`);
    const prefab = JSON.parse(readFileSync(file, 'utf8'));
    if (!prefab.objects) {
      result.push(...placed([{...prefab, ...object, prefab: undefined}]));
      continue;
    }
    const given = {...prefab.parameters, ...object.parameters};
    const substitute = (value) => {
      if (Array.isArray(value)) return value.map(substitute);
      if (value && typeof value === 'object') {
        const keys = Object.keys(value);
        if (keys.length === 1 && keys[0] === 'parameter') return given[value.parameter];
        return Object.fromEntries(keys.map((key) => [key, substitute(value[key])]));
      }
      return value;
    };
    result.push(...placed(substitute(prefab.objects)));
  }
  return result;
}

// Object path → [width, height] for every object of the scene.
export function sceneSizes(scene) {
  const file = JSON.parse(readFileSync(path.join(root, 'scenes', `${scene}.json`), 'utf8'));
  const sizes = new Map();
  const visit = (objects, parent) => {
    for (const object of objects) {
      const objectPath = parent ? `${parent}/${object.name}` : object.name;
      sizes.set(objectPath, object.size ?? [0, 0]);
      visit(object.children, objectPath);
    }
  };
  visit(placed(file.objects), '');
  return sizes;
}

// The object's rectangle on the canvas now: {left, bottom, right, top, centre: [x, y]}.
export function rectOf(current, sizes, objectPath) {
  const byPath = new Map(current.objects.map((object) => [object.path, object]));
  const names = objectPath.split('/');
  let centre = [0, 0];
  let scale = [1, 1];
  for (let depth = 1; depth <= names.length; ++depth) {
    const ancestor = names.slice(0, depth).join('/');
    const object = byPath.get(ancestor);
    assert.ok(object, `no object ${ancestor} in the state`);
    centre = [centre[0] + object.position[0] * scale[0], centre[1] + object.position[1] * scale[1]];
    scale = [scale[0] * object.scale[0], scale[1] * object.scale[1]];
  }
  const size = sizes.get(objectPath);
  assert.ok(size, `no object ${objectPath} in the scene file`);
  const halfWidth = Math.abs(size[0] * scale[0]) / 2;
  const halfHeight = Math.abs(size[1] * scale[1]) / 2;
  return {
    left: centre[0] - halfWidth,
    bottom: centre[1] - halfHeight,
    right: centre[0] + halfWidth,
    top: centre[1] + halfHeight,
    centre,
  };
}

// The page point (CSS pixels) of a canvas point, given the canvas element's bounding box.
export function pagePoint(box, [x, y]) {
  const scale = Math.min(box.width / canvasWidth, box.height / canvasHeight);
  const left = box.x + (box.width - canvasWidth * scale) / 2;
  const top = box.y + (box.height - canvasHeight * scale) / 2;
  return {x: left + (x + canvasWidth / 2) * scale, y: top + (canvasHeight / 2 - y) * scale};
}

// A canvas rectangle as a page rectangle {x, y, width, height}, shrunk by `inset` on each side
// (a fraction of its size), so that edges drawn with smoothing stay out of a pixel count.
export function pageRect(box, rect, inset = 0) {
  const topLeft = pagePoint(box, [rect.left, rect.top]);
  const bottomRight = pagePoint(box, [rect.right, rect.bottom]);
  const width = bottomRight.x - topLeft.x;
  const height = bottomRight.y - topLeft.y;
  return {
    x: topLeft.x + width * inset,
    y: topLeft.y + height * inset,
    width: width * (1 - 2 * inset),
    height: height * (1 - 2 * inset),
  };
}

export async function canvasBox(page) {
  return page.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {x: box.x, y: box.y, width: box.width, height: box.height};
  });
}
