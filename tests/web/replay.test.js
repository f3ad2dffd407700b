// Autoplayed sessions of a fixed seed in the page play exactly as the native headless game does (the
// simulation is the same code on the same fixed clock). Two sessions at once, each in a browser of
// its own:
//   - on a plain static server, where no ranking answers: the whole session against the native
//     game's with no ranking service to reach;
//   - served by the ranking service beside its API (as one command self-hosts game and ranking): the
//     session up to its first result screen against the native game's with its own service; there
//     the bot opens the ranking board, which lists the service's rows. (From the board on, the page's
//     visit waits for the network a frame at a time, as a page cannot stop, so its frames follow the
//     latency.)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, PHONE, phonePage, UNCAPPED, watchConsole, watchProblems } from './support/browser.js';
import { NOT_PLAYED, openGame, summary, waitForFrames, waitForLine, waitForSummary } from './support/game.js';
import { playHeadless } from './support/native.js';
import { pageDir, rankd, SCREENSHOTS } from './support/paths.js';
import { sendScore, topFive } from './support/ranking.js';
import { saveScreen } from './support/screens.js';
import { startRankd, startStaticServer } from './support/servers.js';

const SEED = 3;
const FRAMES = 1800; // a fall, the result screen, a revive and the run going on all come before
// The result screen shows a second after the fall; the bot reads it for 40 frames before it acts.
const RESULT_SHOWN_FRAMES = 75;
// Others' best scores on the service before the session: the bot's own lands among them.
const OTHERS = [
  { Name: 'Ada', HighScore: 900 },
  { Name: 'Grace', HighScore: 300 },
  { Name: 'Linus', HighScore: 120 },
];

// What is played is checked, not how it looks: one device pixel per CSS pixel (unless the screens
// are being saved for the docs) and frames as fast as they are drawn.
const PIXELS = { deviceScaleFactor: SCREENSHOTS ? PHONE.deviceScaleFactor : 1 };

let service;
let server;
const browsers = [];
// The session without a ranking: its page, the page's summary at the end and the native game's.
const alone = { page: null, web: null, native: null };
// The session with the ranking: summaries at the result screen, the page's at the end, what the page
// said, and the service's top five after it.
const ranked = { page: null, problems: [], lines: [], atResult: null, nativeAtResult: null, web: null, stored: [] };

async function playAlone() {
  const browser = await launchBrowser({ extraFlags: UNCAPPED });
  browsers.push(browser);
  const page = await phonePage(browser, PIXELS);
  alone.page = page;
  // The summary after every frame, by frame, for comparing with the other session.
  await page.evaluateOnNewDocument(() => {
    window.summaries = [];
    const keep = () => {
      const s = window.ricochet?.summary();
      if (s) window.summaries[s.frames] = s;
      requestAnimationFrame(keep);
    };
    requestAnimationFrame(keep);
  });
  await openGame(page, server.url, { seed: SEED, autoplay: true, frames: FRAMES });
  await waitForFrames(page, FRAMES, 240_000);
  alone.web = await summary(page);
}

async function playRanked() {
  const browser = await launchBrowser({ extraFlags: UNCAPPED });
  browsers.push(browser);
  const page = await phonePage(browser, PIXELS);
  ranked.page = page;
  ranked.problems = watchProblems(page);
  ranked.lines = watchConsole(page);
  await openGame(page, service.url, { seed: SEED, autoplay: true, frames: FRAMES });
  const fallen = await waitForSummary(page, 's => s.results >= 1', 240_000);
  await waitForFrames(page, fallen.frames + RESULT_SHOWN_FRAMES, 30_000);
  ranked.atResult = await summary(page);
  await saveScreen(page, 'result');
  const nativeAtResult = playHeadless({ seed: SEED, frames: ranked.atResult.frames });
  // The board with every row, the bot's own among them, once the game has them.
  const listed = `データ取得 : ${OTHERS.length + 1}件`;
  if (await waitForLine(ranked.lines, (l) => l === listed, 60_000)) await saveScreen(page, 'ranking');
  await waitForFrames(page, FRAMES, 120_000);
  ranked.web = await summary(page);
  ranked.nativeAtResult = (await nativeAtResult).summary;
  ranked.stored = await topFive(service.url);
}

before(async () => {
  server = await startStaticServer(pageDir());
  service = await startRankd(rankd(), pageDir());
  for (const { Name, HighScore } of OTHERS) await sendScore(service.url, Name, HighScore);
  const native = playHeadless({ seed: SEED, frames: FRAMES, ranking: false });
  await Promise.all([playAlone(), playRanked()]);
  alone.native = (await native).summary;
});

after(async () => {
  for (const browser of browsers) await browser.close();
  await service?.close();
  await server?.close();
});

// The played fields of the reference summary that the page's differs in, with both values.
function differences(web, reference, referenceName = 'native') {
  const found = [];
  for (const [key, value] of Object.entries(reference)) {
    if (NOT_PLAYED.has(key)) continue;
    if (!(key in web)) found.push(`${key}: missing in the page's summary (${referenceName} ${JSON.stringify(value)})`);
    else if (JSON.stringify(web[key]) !== JSON.stringify(value)) {
      const by = typeof value === 'number' ? ` (by ${web[key] - value})` : '';
      found.push(`${key}: page ${JSON.stringify(web[key])}, ${referenceName} ${JSON.stringify(value)}${by}`);
    }
  }
  return found;
}

test(`seed ${SEED} autoplayed for ${FRAMES} frames, no ranking: the page plays as the native game`, () => {
  const found = differences(alone.web, alone.native);
  assert.ok(found.length === 0, `the page's session differs from the native one:\n${found.join('\n')}`);
  assert.equal(alone.web.frames, FRAMES, 'the page stops at the frames asked for');
  assert.ok(alone.web.results >= 1 && alone.web.revives >= 1, 'the session played through a fall and a revive');
});

test(`two sessions of seed ${SEED} in the page play alike up to the ranking board`, async () => {
  const { frames } = ranked.atResult;
  const other = await alone.page.evaluate((frame) => window.summaries[frame], frames);
  assert.ok(other, `the session without a ranking has a summary of frame ${frames}`);
  const found = differences(ranked.atResult, other, 'the other session');
  assert.ok(found.length === 0, `two sessions of one seed differ at frame ${frames}:\n${found.join('\n')}`);
});

test(`seed ${SEED} with the ranking: up to the result screen the page plays as the native game`, () => {
  const found = differences(ranked.atResult, ranked.nativeAtResult);
  assert.ok(found.length === 0, `the page's session differs from the native one:\n${found.join('\n')}`);
  assert.equal(ranked.atResult.phase, 'GameResult');
});

test('the page stops advancing at the frame count asked for', async () => {
  const at = await ranked.page.evaluate(() => window.ricochet.framesRun());
  await new Promise((done) => setTimeout(done, 500));
  assert.equal(await ranked.page.evaluate(() => window.ricochet.framesRun()), at);
  assert.equal(at, FRAMES);
  assert.equal(ranked.web.frames, FRAMES);
});

test('the ranking board lists the rows of the service that serves the page', () => {
  const name = `Bot ${SEED}`;
  // What the service holds now: the others and the bot's best score under its name.
  assert.deepEqual(
    ranked.stored.map((r) => [r.Name, r.HighScore]),
    // The best score the bot sent at the result screen (the run goes on after its revive).
    [...OTHERS.map((r) => [r.Name, r.HighScore]), [name, ranked.atResult.bestScore]].sort((a, b) => b[1] - a[1]),
  );
  // What the board listed, as the game logged it: every row, best first.
  const { lines } = ranked;
  const count = lines.filter((l) => l.startsWith('データ取得'));
  assert.ok(count.length >= 1, "the board's rows were fetched");
  assert.equal(count.at(-1), `データ取得 : ${ranked.stored.length}件`);
  const rows = lines.filter((l) => /^Name:.* Score:\d+$/.test(l)).slice(-ranked.stored.length);
  assert.deepEqual(rows, ranked.stored.map((r) => `Name:${r.Name} Score:${r.HighScore}`));
  assert.deepEqual(ranked.problems, [], 'the page reported no problem');
});
