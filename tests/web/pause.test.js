// The page going hidden (another tab brought to the front, as a phone's home button does) pauses the
// run, and coming back resumes it where it was.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { phonePage, watchConsole, watchProblems } from './support/browser.js';
import { framesRun, openGame, played, sleep, summary, waitForFrames, waitForLine, waitForSummary } from './support/game.js';
import { servedPage } from './support/suite.js';

const HIDDEN_MS = 1500;
// What the game logs when it comes back from a pause: the ads' resume rule weighing an interstitial.
const RESUMED = (line) => line.startsWith('経過時間:');

const env = servedPage();


test('hiding the page pauses the run and showing it resumes the run', async () => {
  const page = await phonePage(env.browser);
  const problems = watchProblems(page);
  const lines = watchConsole(page);
  await page.evaluateOnNewDocument(() => {
    window.visibility = [];
    document.addEventListener('visibilitychange', () => window.visibility.push(document.visibilityState));
  });
  await openGame(page, env.server.url, { seed: 3, autoplay: true });
  await waitForSummary(page, 's => s.phase === "GameRunning" && s.arrivals >= 1', 15_000);

  assert.equal(lines.filter(RESUMED).length, 0, 'the game has not been paused yet');

  const other = await env.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5_000 });
  const hiddenAt = await framesRun(page);
  const hidden = played(await summary(page));
  await sleep(HIDDEN_MS);
  assert.equal(await framesRun(page), hiddenAt, 'no frame ran while the page was hidden');
  const during = played(await summary(page));
  assert.deepEqual(during, hidden, 'nothing in the run moved while the page was hidden');

  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 5_000 });
  await waitForFrames(page, hiddenAt + 30, 10_000);
  assert.ok(await waitForLine(lines, RESUMED, 5_000), 'the game heard that it was paused and resumed');
  assert.equal(lines.filter(RESUMED).length, 1);
  const resumed = await summary(page);
  assert.equal(resumed.phase, 'GameRunning', 'the run goes on where it was');
  assert.equal(resumed.runs, 1);
  assert.deepEqual(await page.evaluate(() => window.visibility), ['hidden', 'visible'],
    'the page heard it go hidden and come back');
  await other.close();
  assert.deepEqual(problems, []);
  await page.close();
});
