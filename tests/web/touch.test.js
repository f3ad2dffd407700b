// One-touch play on the phone: a tap on the start screen starts a run, and a tap at the right moment
// turns the ball onto the next stretch, which it reaches (an arrival). Taps are real touch events.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { phonePage, PHONE, watchProblems } from './support/browser.js';
import { framesRun, openGame, summary, waitForFrames, waitForSummary } from './support/game.js';
import { playHeadless } from './support/native.js';
import { capture, changedShare, saveScreen } from './support/screens.js';
import { servedPage } from './support/suite.js';

const SEED = 3;
// The middle of the screen: on the start screen the start area, during a run the road (the score
// and the coins sit at the top, the mute switch in a corner).
const CENTRE = { x: PHONE.width / 2, y: PHONE.height / 2 };

const env = servedPage();
// When the native bot, playing this seed, tapped after the run's first arrival: frames from the
// arrival to the tap, a moment the ball is over the junction.
let turnDelay;

before(async () => {
  const { trace } = await playHeadless({ seed: SEED, frames: 400, trace: true });
  const arrival = trace.find((e) => e.event === 'arrive');
  const turn = trace.find((e) => e.event === 'tap' && e.frame > arrival.frame);
  turnDelay = turn.frame - arrival.frame;
});

test('a tap starts a run, and a tap over the junction turns the ball onto the next stretch', async () => {
  const page = await phonePage(env.browser);
  const problems = watchProblems(page);
  // Every touch the page sees: the frame it lands in (the game reads it in the next), and whether the
  // page took it from the browser (no scroll, no zoom), looked at once every handler has run. And
  // the frame of each arrival, looked at every animation frame.
  await page.evaluateOnNewDocument(() => {
    window.touches = [];
    window.addEventListener('touchstart', (e) => {
      const touch = { frame: window.ricochet.framesRun(), prevented: false };
      window.touches.push(touch);
      setTimeout(() => { touch.prevented = e.defaultPrevented; });
    }, { capture: true });
    window.arrivedAt = [];
    const watch = () => {
      const s = window.ricochet?.summary();
      if (s && s.arrivals > window.arrivedAt.length) window.arrivedAt.push(s.frames);
      requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  // The fixed clock: one 1/60 s step per animation frame, so the ball's path in frames is the native
  // game's for this seed.
  await openGame(page, env.server.url, { seed: SEED, 'fixed-clock': true });
  await waitForFrames(page, 30); // the first stretch is laid and the start area takes taps
  const still = await capture(page);

  const sentAt = await framesRun(page);
  await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  const started = await waitForSummary(page, 's => s.runs === 1 && s.phase === "GameRunning"', 5_000);
  // A touch reaches the page some frames after it is sent (the page's thread is busy drawing).
  const latency = (await page.evaluate(() => window.touches[0].frame)) - sentAt;
  // The ball sets off for the first stretch by itself and arrives there.
  await waitForSummary(page, 's => s.arrivals >= 1', 10_000);
  const [arrival] = await page.evaluate(() => window.arrivedAt);
  assert.ok(arrival > started.frames);

  // Land the turn's touch in the frame before the one the native bot tapped in.
  await waitForFrames(page, arrival + turnDelay - 1 - latency);
  await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  const turned = await waitForSummary(page, 's => s.arrivals >= 2 || s.phase !== "GameRunning"', 10_000);
  const landed = (await page.evaluate(() => window.touches[1].frame)) - arrival;
  const when = `the turn's touch landed ${landed} frames after the arrival (the bot's: ${turnDelay - 1})`;
  assert.equal(turned.phase, 'GameRunning', `the ball fell: ${when}`);
  assert.equal(turned.arrivals, 2, `the turn took the ball onto the next stretch (${when})`);
  assert.ok(turned.score >= 2);

  const running = await capture(page);
  assert.ok(changedShare(still, running) > 0.05, 'the view moved with the ball');
  await saveScreen(page, 'running');

  const touches = await page.evaluate(() => window.touches);
  assert.equal(touches.length, 2);
  assert.ok(touches.every((t) => t.prevented), 'every touch had its default prevented by the page');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a tap during a run turns the ball even off the junction: it falls and the run ends', async () => {
  const page = await phonePage(env.browser);
  await openGame(page, env.server.url, { seed: SEED, 'fixed-clock': true });
  await waitForFrames(page, 30);
  await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  const first = await waitForSummary(page, 's => s.arrivals >= 1', 10_000);
  // Well past the moment over the junction (about two tiles on), the ball is over the stretch it
  // bounces on: turning there leaves it no ground.
  await waitForFrames(page, first.frames + turnDelay + 20);
  await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  const fallen = await waitForSummary(page, 's => s.phase !== "GameRunning"', 10_000);
  assert.equal(fallen.phase, 'GameResult');
  assert.equal(fallen.results, 1);
  assert.equal(fallen.arrivals, 1);
  assert.equal((await summary(page)).runs, 1);
  await page.close();
});
