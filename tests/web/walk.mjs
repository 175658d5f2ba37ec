// A walk kept as data in tests/walks/, replayed through the page's driver as the desktop scene
// tests replay it through theirs: the same steps against the same expectations.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {drive, root, state} from './browser.mjs';

export function readWalk(name) {
  return JSON.parse(readFileSync(path.join(root, 'tests/walks', `${name}.json`), 'utf8'));
}

// Each step is {"do": lines} (with "ignored": reason, exactly one ignored event for it),
// {"text": name, "is": text} or {"visible": name, "is": bool}.
export async function walk(page, steps) {
  for (const [index, step] of steps.entries()) {
    const where = `step ${index + 1}: ${JSON.stringify(step)}`;
    if ('do' in step) {
      const ignored = [];
      for (const line of step.do.split('\n')) {
        const printed = await drive(page, line);
        ignored.push(...printed.filter((output) => output.event === 'ignored'));
      }
      if ('ignored' in step) {
        assert.equal(ignored.length, 1, where);
        assert.equal(ignored[0].reason, step.ignored, where);
      } else {
        assert.deepEqual(ignored, [], where);
      }
    } else if ('text' in step) {
      const printed = await drive(page, `text ${JSON.stringify(step.text)}`);
      const answer = printed.find((output) => output.text);
      assert.ok(answer, `${where}: ${JSON.stringify(printed)}`);
      assert.equal(answer.text.value, step.is, where);
    } else {
      const found = (await state(page)).objects.find((object) => object.name === step.visible);
      assert.ok(found, `${where}: no such object`);
      assert.equal(found.visible, step.is, where);
    }
  }
}
