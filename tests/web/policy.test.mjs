// The site's pages run under a policy that allows only the site's own files (index.html and
// teacher-notes.html each carry theirs), and nothing the lessons or the notes do trips it.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {address, open, session, started} from './browser.mjs';

// Collects the page's refusals under its policy from its first line on.
const watch = (page) =>
  page.evaluateOnNewDocument(() => {
    window.refused = [];
    document.addEventListener('securitypolicyviolation', (event) =>
      window.refused.push(`${event.effectiveDirective} ${event.blockedURI}`),
    );
  });

test("the lessons and the teacher notes run under a policy of the site's own files", async (t) => {
  const {server, browser, close} = await session();
  t.after(close);
  // A lesson draws its pictures, the app compiled from the checked bytes.
  const {page, problems} = await open(browser, address(server, 'scene=Syringe%20Selected'), {
    prepare: watch,
  });
  await started(page, 'firstFrame');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.deepEqual(await page.evaluate(() => window.refused), []);
  assert.deepEqual(problems, []);

  // The policy holds: no script but the site's files, no address but the site's.
  const tried = await page.evaluate(async () => {
    const script = document.createElement('script');
    script.textContent = 'window.injected = true;';
    document.head.append(script);
    const elsewhere = await fetch('http://localhost:9/').then(
      () => 'fetched',
      () => 'refused',
    );
    // The refusals are reported as events after the fact.
    await new Promise((resolve) => setTimeout(resolve, 200));
    return {injected: window.injected === true, elsewhere, refused: window.refused};
  });
  assert.deepEqual(tried, {
    injected: false,
    elsewhere: 'refused',
    refused: ['script-src-elem inline', 'connect-src http://localhost:9/'],
  });

  // The notes' one style block is theirs: it applies, and nothing is refused.
  const notes = await browser.newPage();
  await watch(notes);
  await notes.goto(`${server.url}teacher-notes.html`, {waitUntil: 'load'});
  const styled = await notes.evaluate(() => ({
    refused: window.refused,
    bar: getComputedStyle(document.querySelector('.bar')).position,
  }));
  assert.deepEqual(styled, {refused: [], bar: 'sticky'});
});
