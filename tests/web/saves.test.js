// The saves in the browser: the best score and the coins reach IndexedDB as the JSON the desktop
// writes, survive a reload, and a corrupt stored file is moved aside and read as empty, as on the
// desktop.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { phonePage, UNCAPPED, watchConsole, watchProblems } from './support/browser.js';
import { openGame, summary, waitForFrames } from './support/game.js';
import { playHeadless } from './support/native.js';
import { replaceStoredFiles, storedFiles } from './support/saves.js';
import { servedPage } from './support/suite.js';

const SEED = 3;
const FRAMES = 200; // coins picked up and stretches reached
const CORRUPT = '{"HIGHSCORE": 7, "COINS": '; // cut off mid-write
// What is kept is checked, not how it looks: one device pixel per CSS pixel.
const PIXELS = { deviceScaleFactor: 1 };

let desktop; // the saves file the native game writes after the same session, from no saves
let newPlayer; // the native game's first frame with no saves: what a new player starts with

// Frames as fast as they are drawn.
const env = servedPage({
  browserFlags: UNCAPPED,
  setUp: async () => {
    desktop = await playHeadless({ seed: SEED, frames: FRAMES });
    newPlayer = (await playHeadless({ seed: SEED, frames: 1, autoplay: false })).summary;
  },
});

// The saves file's text as the desktop game writes it, for the page's values.
function desktopText({ bestScore, coins }) {
  const values = { COINS: coins, HIGHSCORE: bestScore };
  // The same layout as the native file: its keys in its order, indented as it is.
  assert.equal(desktop.prefsText, `${JSON.stringify(desktop.prefs, Object.keys(desktop.prefs), 2)}\n`);
  return `${JSON.stringify(values, Object.keys(desktop.prefs), 2)}\n`;
}

// The kept files whose text is a saves file: JSON with the best score in it.
async function keptSaves(page) {
  const files = await page.evaluate(storedFiles);
  return Object.entries(files).filter(([, text]) => text.includes('"HIGHSCORE"'));
}

// Waits until the saves kept in IndexedDB hold the values given; resolves to [name, text].
async function waitForKeptSaves(page, values, timeout = 10_000) {
  const end = Date.now() + timeout;
  let kept = [];
  for (;;) {
    kept = await keptSaves(page);
    const match = kept.find(([, text]) => {
      try {
        return JSON.stringify(JSON.parse(text)) === JSON.stringify(values);
      } catch {
        return false;
      }
    });
    if (match) return match;
    if (Date.now() >= end) assert.fail(`IndexedDB never held ${JSON.stringify(values)}; it holds ${JSON.stringify(kept)}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// A page of the game's origin that is not the game, for reaching its storage with the game closed.
async function leaveGame(page) {
  await page.goto(`${env.server.url}no-game-here`);
}

test('the best score and the coins are kept in IndexedDB and survive a reload', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await phonePage(context, PIXELS);
  const problems = watchProblems(page);
  await openGame(page, env.server.url, { seed: SEED, autoplay: true, frames: FRAMES });
  await waitForFrames(page, FRAMES);
  const played = await summary(page);
  assert.ok(played.bestScore > 0, 'the session scored');
  assert.ok(played.coins > newPlayer.coins, 'the session picked up coins');
  // Flushed after the save, as the file the desktop game writes.
  const [, text] = await waitForKeptSaves(page, { COINS: played.coins, HIGHSCORE: played.bestScore });
  assert.equal(text, desktopText(played));

  await openGame(page, env.server.url, { seed: SEED });
  await waitForFrames(page, 10);
  const reloaded = await summary(page);
  assert.equal(reloaded.phase, 'GameStart');
  assert.equal(reloaded.bestScore, played.bestScore, 'the best score survived the reload');
  assert.equal(reloaded.coins, played.coins, 'the coins survived the reload');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a corrupt saves file is moved aside and read as empty, and the game saves anew', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await phonePage(context, PIXELS);
  await openGame(page, env.server.url, { seed: SEED, autoplay: true, frames: FRAMES });
  await waitForFrames(page, FRAMES);
  const first = await summary(page);
  const [name] = await waitForKeptSaves(page, { COINS: first.coins, HIGHSCORE: first.bestScore });

  await leaveGame(page);
  const replaced = await page.evaluate(replaceStoredFiles, `(text) => text.includes('"HIGHSCORE"')`, CORRUPT);
  assert.deepEqual(replaced, [name]);

  const lines = watchConsole(page);
  await openGame(page, env.server.url, { seed: SEED, autoplay: true, frames: FRAMES });
  await waitForFrames(page, 1);
  const fresh = await summary(page);
  assert.equal(fresh.bestScore, newPlayer.bestScore, 'the corrupt best score is not read: a new player has none');
  assert.equal(fresh.coins, newPlayer.coins, "the corrupt coins are not read: a new player's gift instead");
  await waitForFrames(page, FRAMES);
  // The same session as from no saves at all, saved anew.
  const again = await summary(page);
  assert.deepEqual([again.bestScore, again.coins], [first.bestScore, first.coins]);
  await waitForKeptSaves(page, { COINS: first.coins, HIGHSCORE: first.bestScore });
  const files = await page.evaluate(storedFiles);
  const aside = Object.entries(files).filter(([file]) => file.endsWith('.corrupt.1'));
  assert.deepEqual(aside.map(([, text]) => text), [CORRUPT], 'the corrupt file is kept aside, whole');
  assert.ok(lines.some((l) => l.includes('.corrupt.1')), 'the move is logged');
  await context.close();
});
