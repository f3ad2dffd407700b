// An autoplayed session of a fixed seed in the page, served by the ranking service beside its API (as
// one command self-hosts game and ranking): it plays exactly as the native headless game does, and at
// its first result screen the bot opens the ranking board, which lists the service's rows.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, phonePage, watchConsole, watchProblems } from './support/browser.js';
import { openGame, summary, waitForFrames, waitForLine, waitForSummary } from './support/game.js';
import { playHeadless } from './support/native.js';
import { pageDir, rankd } from './support/paths.js';
import { sendScore, topFive } from './support/ranking.js';
import { saveScreen } from './support/screens.js';
import { startRankd } from './support/servers.js';

const SEED = 3;
const FRAMES = 1800; // the fall, the result screen, the board's visit and a revive all come before
// The result screen shows a second after the fall; the bot reads it for 40 frames before it acts.
const RESULT_SHOWN_FRAMES = 75;
// Others' best scores on the service before the session: the bot's own lands among them.
const OTHERS = [
  { Name: 'Ada', HighScore: 900 },
  { Name: 'Grace', HighScore: 300 },
  { Name: 'Linus', HighScore: 120 },
];
// The summary's fields that tell how this one process ran, not what was played.
const NOT_PLAYED = new Set(['wallSeconds', 'peakMemoryKiB', 'warnings', 'warningsByText']);

let service;
let browser;
let page;
let problems;
let lines;
let web; // the page's summary after the session
let native; // the headless game's
let stored; // the service's top five after the session

before(async () => {
  service = await startRankd(rankd(), pageDir());
  for (const { Name, HighScore } of OTHERS) await sendScore(service.url, Name, HighScore);
  browser = await launchBrowser();
  page = await phonePage(browser);
  problems = watchProblems(page);
  lines = watchConsole(page);
  const played = playHeadless({ seed: SEED, frames: FRAMES });

  await openGame(page, service.url, { seed: SEED, autoplay: true, frames: FRAMES });
  const fallen = await waitForSummary(page, 's => s.results >= 1', 120_000);
  await waitForFrames(page, fallen.frames + RESULT_SHOWN_FRAMES, 30_000);
  await saveScreen(page, 'result');
  // The board with its rows, once the game has them.
  if (await waitForLine(lines, (l) => l.startsWith('データ取得'), 60_000)) await saveScreen(page, 'ranking');

  await waitForFrames(page, FRAMES, 120_000);
  web = await summary(page);
  native = (await played).summary;
  stored = await topFive(service.url);
});

after(async () => {
  await browser?.close();
  await service?.close();
});

test(`an autoplayed session of seed ${SEED} plays as the native headless game does`, () => {
  const differences = [];
  for (const [key, value] of Object.entries(native)) {
    if (NOT_PLAYED.has(key)) continue;
    if (!(key in web)) differences.push(`${key}: missing in the page's summary (native ${JSON.stringify(value)})`);
    else if (JSON.stringify(web[key]) !== JSON.stringify(value)) {
      const by = typeof value === 'number' ? ` (by ${web[key] - value})` : '';
      differences.push(`${key}: page ${JSON.stringify(web[key])}, native ${JSON.stringify(value)}${by}`);
    }
  }
  assert.ok(differences.length === 0, `the page's session differs from the native one:\n${differences.join('\n')}`);
  assert.equal(web.frames, FRAMES, 'the page stops at the frames asked for');
  assert.ok(web.results >= 1 && web.arrivals > 0, 'the session played through a fall');
});

test('the page stops advancing at the frame count asked for', async () => {
  const at = await page.evaluate(() => window.ricochet.framesRun());
  await new Promise((done) => setTimeout(done, 500));
  assert.equal(await page.evaluate(() => window.ricochet.framesRun()), at);
  assert.equal(at, FRAMES);
});

test('the ranking board lists the rows of the service that serves the page', () => {
  const name = `Bot ${SEED}`;
  // What the service holds now: the others and the bot's best score under its name.
  assert.deepEqual(
    stored.map((r) => [r.Name, r.HighScore]),
    [...OTHERS.map((r) => [r.Name, r.HighScore]), [name, web.bestScore]].sort((a, b) => b[1] - a[1]),
  );
  // What the board listed, as the game logged it: every row, best first.
  const count = lines.filter((l) => l.startsWith('データ取得'));
  assert.ok(count.length >= 1, "the board's rows were fetched");
  assert.equal(count.at(-1), `データ取得 : ${stored.length}件`);
  const rows = lines.filter((l) => /^Name:.* Score:\d+$/.test(l)).slice(-stored.length);
  assert.deepEqual(rows, stored.map((r) => `Name:${r.Name} Score:${r.HighScore}`));
  assert.deepEqual(problems, [], 'the page reported no problem');
});
