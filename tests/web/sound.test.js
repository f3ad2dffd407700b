// Sound in the browser: Web Audio starts on the player's first touch (browsers allow no sound
// before), and the mute switch works by touch and stays as it was left across a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { phonePage, PHONE, watchProblems } from './support/browser.js';
import { openGame, sleep, summary, waitForFrames, waitForSummary } from './support/game.js';
import { storedFiles } from './support/saves.js';
import { capture, changedShare } from './support/screens.js';
import { servedPage } from './support/suite.js';

const env = servedPage();
// The mute switch: round, in the top bar's right end (1080 x 1920 reference space, fitted to the
// screen's width: 140 across, its centre 64 + 70 in from the right edge and 114 down).
const UNIT = PHONE.width / 1080;
const MUTE = { x: PHONE.width - (64 + 70) * UNIT, y: 114 * UNIT, radius: 70 * UNIT };

// Every audio context the page makes, kept where the test can see it.
function keepAudioContexts() {
  window.audioContexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = class extends Original {
      constructor(...args) {
        super(...args);
        window.audioContexts.push(this);
      }
    };
  }
}

// The saves file's values as kept in IndexedDB, or null while there is none.
async function keptPrefs(page) {
  const files = await page.evaluate(storedFiles);
  const text = Object.values(files).find((t) => t.includes('"HIGHSCORE"') || t.includes('"MutePreference"'));
  return text === undefined ? null : JSON.parse(text);
}

// The pixels of the mute switch, cut out of a full screenshot.
async function muteSwitch(page) {
  const shot = await capture(page);
  const scale = PHONE.deviceScaleFactor;
  const [x0, y0, side] = [MUTE.x - MUTE.radius, MUTE.y - MUTE.radius, 2 * MUTE.radius].map((v) => Math.round(v * scale));
  const data = Buffer.alloc(side * side * 4);
  for (let y = 0; y < side; ++y) shot.data.copy(data, y * side * 4, ((y0 + y) * shot.width + x0) * 4, ((y0 + y) * shot.width + x0 + side) * 4);
  return { width: side, height: side, data };
}

// Evaluates in the page without counting as the user's gesture, as puppeteer's own evaluate does
// (a page that has been "touched" that way may start its sound at once).
async function evaluateUntouched(page, expression) {
  const cdp = await page.createCDPSession();
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
    expression,
    awaitPromise: true,
    returnByValue: true,
    userGesture: false,
  });
  await cdp.detach();
  if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  return result.value;
}

test('the first touch starts the sound', async () => {
  const page = await phonePage(env.browser);
  const problems = watchProblems(page);
  await page.evaluateOnNewDocument(keepAudioContexts);
  await page.goto(env.server.url);
  // Untouched until the first stretch is laid and the start area takes taps.
  await evaluateUntouched(page, `new Promise((resolve) => {
    const wait = () => (window.ricochet?.framesRun() >= 30 ? resolve() : setTimeout(wait, 10));
    wait();
  })`);
  const before = await evaluateUntouched(page, `({
    states: window.audioContexts.map((c) => c.state),
    touched: navigator.userActivation.hasBeenActive,
  })`);
  assert.equal(before.touched, false, 'nothing touched the page yet');
  assert.ok(before.states.length >= 1, 'the game made an audio context');
  assert.ok(before.states.every((s) => s !== 'running'), `no sound before the first touch (${before.states})`);

  await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);
  await page.waitForFunction(() => window.audioContexts.some((c) => c.state === 'running'), { timeout: 15_000 });
  await waitForSummary(page, 's => s.runs === 1', 15_000);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the mute switch mutes by touch and stays muted after a reload', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await phonePage(context);
  const problems = watchProblems(page);
  // One seed for both loads: the same backdrop behind the (translucent) switch.
  await openGame(page, env.server.url, { seed: 3 });
  await waitForFrames(page, 30);
  const loud = await muteSwitch(page);

  await page.touchscreen.tap(MUTE.x, MUTE.y);
  await waitForFrames(page, (await summary(page)).frames + 30);
  assert.equal((await summary(page)).phase, 'GameStart', 'a press on the switch does not start a run');
  const muted = await muteSwitch(page);
  assert.ok(changedShare(loud, muted) > 0.05, 'the switch shows that the sound is off');
  let kept = null;
  for (let tries = 0; tries < 100 && kept?.MutePreference !== 1; ++tries) {
    kept = await keptPrefs(page);
    await sleep(50);
  }
  assert.equal(kept?.MutePreference, 1, 'muted is kept in the saves (1 muted, -1 not)');

  await openGame(page, env.server.url, { seed: 3 });
  await waitForFrames(page, 30);
  assert.ok(changedShare(muted, await muteSwitch(page)) < 0.02, 'after the reload the switch still shows muted');
  assert.equal((await keptPrefs(page))?.MutePreference, 1);

  // And back: one more press turns the sound on again.
  await page.touchscreen.tap(MUTE.x, MUTE.y);
  for (let tries = 0; tries < 100 && kept?.MutePreference !== -1; ++tries) {
    kept = await keptPrefs(page);
    await sleep(50);
  }
  assert.equal(kept?.MutePreference, -1);
  assert.deepEqual(problems, []);
  await context.close();
});
