// One-touch play on the phone: a tap on the start screen starts a run, and a tap at the right moment
// turns the ball onto the next stretch, which it reaches (an arrival). Taps are real touch events.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { phonePage, PHONE, watchProblems } from './support/browser.js';
import { framesRun, openGame, waitForFrames, waitForSummary } from './support/game.js';
import { capture, changedShare, saveScreen } from './support/screens.js';
import { servedPage } from './support/suite.js';

const SEED = 3;
// The middle of the screen: on the start screen the start area, during a run the road (the score
// and the coins sit at the top, the mute switch in a corner).
const CENTRE = { x: PHONE.width / 2, y: PHONE.height / 2 };
// A touch reaches the page a few frames after it is sent (the page's thread is busy drawing), and
// that varies with the machine's load: the turn is tried this many times, each aimed by what the
// last one showed.
const TURN_TRIES = 3;

// Records, in the page, every change of the summary's arrivals, taps and phase with its frame, and
// every touch with the frame it landed in (the game reads it in the next) and whether the page took
// it from the browser (looked at once every handler has run).
function recordPlay() {
  window.changes = [];
  let last = '';
  const watch = () => {
    const s = window.ricochet?.summary();
    const now = s && `${s.arrivals} ${s.taps} ${s.phase}`;
    if (s && now !== last) {
      window.changes.push({ frame: s.frames, arrivals: s.arrivals, taps: s.taps, phase: s.phase });
      last = now;
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
  window.touches = [];
  window.addEventListener('touchstart', (e) => {
    const touch = { frame: window.ricochet.framesRun(), prevented: false };
    window.touches.push(touch);
    setTimeout(() => { touch.prevented = e.defaultPrevented; });
  }, { capture: true });
}

// The frame of the first recorded change that satisfies `what` (the text of a condition on c), once
// the recorder has seen it (it looks once per animation frame).
async function frameOf(page, what) {
  const found = await page.waitForFunction(`window.changes.find((c) => ${what})?.frame`, { timeout: 10_000 });
  return found.jsonValue();
}

// Frames from the run's first arrival to the page's own bot's first tap, playing the seed on its
// own, and what came of that tap. The road is the seed's, whoever plays it: a bot that never misses on
// purpose taps while the ball is over the junction; one that always does, a tile or more away.
async function botTurn(browser, server, missRate) {
  const page = await phonePage(browser, { deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(recordPlay);
  await openGame(page, server.url, { seed: SEED, autoplay: true, 'miss-rate': missRate, frames: 300 });
  await waitForFrames(page, 300);
  const arrival = await frameOf(page, 'c.arrivals >= 1');
  const tap = await frameOf(page, 'c.taps >= 1');
  const after = await page.evaluate(`window.changes.find((c) => c.frame > ${tap} + 1)`);
  await page.close();
  return { delay: tap - arrival, fell: after.phase !== 'GameRunning', arrived: after.arrivals >= 2 };
}

let turn; // the bot over the junction
let miss; // the bot a tile or more away

const env = servedPage({
  setUp: async ({ browser, server }) => {
    // One after the other: a tab behind another is hidden, and a hidden page runs no frame.
    turn = await botTurn(browser, server, 0);
    miss = await botTurn(browser, server, 1);
  },
});

// Starts a run with a tap and turns the ball with a second one aimed `aim` frames after the first
// arrival; resolves to what came of it.
async function tapAndTurn(aim) {
  const page = await phonePage(env.browser);
  const problems = watchProblems(page);
  await page.evaluateOnNewDocument(recordPlay);
  // The fixed clock: one 1/60 s step per animation frame, as the bot played.
  await openGame(page, env.server.url, { seed: SEED, 'fixed-clock': true });
  await waitForFrames(page, 30); // the first stretch is laid and the start area takes taps
  const still = await capture(page);

  const sentAt = await framesRun(page);
  await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  await waitForSummary(page, 's => s.runs === 1 && s.phase === "GameRunning"', 15_000);
  const latency = (await page.evaluate(() => window.touches[0].frame)) - sentAt;
  // The ball sets off for the first stretch by itself and arrives there.
  await waitForSummary(page, 's => s.arrivals >= 1', 10_000);
  const arrival = await frameOf(page, 'c.arrivals >= 1');

  await waitForFrames(page, arrival + aim - latency);
  await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  const turned = await waitForSummary(page, 's => s.arrivals >= 2 || s.phase !== "GameRunning"', 10_000);
  const landed = (await page.evaluate(() => window.touches[1].frame)) - arrival;
  return { page, problems, still, turned, landed };
}

test('a tap starts a run, and a tap over the junction turns the ball onto the next stretch', async (t) => {
  assert.ok(turn.arrived, 'the bot itself reached the next stretch');
  // The frame before the one the bot tapped in: a touch is read by the frame after it lands.
  const target = turn.delay - 1;
  let aim = target;
  const tries = [];
  let outcome;
  for (let i = 0; i < TURN_TRIES; ++i) {
    outcome = await tapAndTurn(aim);
    tries.push(`landed ${outcome.landed} frames after the arrival: ${outcome.turned.phase}`);
    if (outcome.turned.arrivals === 2) break;
    await outcome.page.close();
    aim += target - outcome.landed;
  }
  const { page, problems, still, turned } = outcome;
  const story = `aimed at ${target} frames after the first arrival; ${tries.join('; ')}`;
  t.diagnostic(story);
  assert.equal(turned.phase, 'GameRunning', `the ball fell (${story})`);
  assert.equal(turned.arrivals, 2, `the turn took the ball onto the next stretch (${story})`);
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
  assert.ok(miss.fell, "the bot's own tap off the junction ended its run");
  // As far past the junction as the bot's wrong tap was from it (a touch cannot land as early as
  // the bot's can, right after the arrival).
  const aim = turn.delay + Math.abs(turn.delay - miss.delay) - 1;
  const { page, turned, landed } = await tapAndTurn(aim);
  const when = `landed ${landed} frames after the arrival, aimed at ${aim}; the bot's junction ${turn.delay - 1}`;
  assert.equal(turned.phase, 'GameResult', `the ball fell (${when})`);
  assert.equal(turned.results, 1);
  assert.equal(turned.arrivals, 1, 'no arrival after the wrong turn');
  assert.equal(turned.runs, 1);
  await page.close();
});
