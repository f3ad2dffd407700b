// A phone's keyboard for the ranking board's name field: tapping the field focuses the page's
// hidden text input (a browser shows its keyboard only for one), what is typed there (key presses,
// and the bare `input`/`beforeinput` events a composing keyboard sends) lands in the game's field,
// and closing the board lets go of the input, so the keyboard goes away. The page never scrolls.
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { phonePage, PHONE, watchConsole, watchProblems } from './support/browser.js';
import { framesRun, openGame, waitForFrames, waitForLine, waitForSummary } from './support/game.js';
import { topFive } from './support/ranking.js';
import { servedPage } from './support/suite.js';

const SEED = 3;
const CENTRE = { x: PHONE.width / 2, y: PHONE.height / 2 };
// Where the result screen's ranking button and the board's name field, send and close buttons sit,
// in CSS pixels of the phone's 390 x 844 screen.
const RANKING_BUTTON = { x: 195, y: 454 };
const NAME_FIELD = { x: 140, y: 227 };
const SEND_BUTTON = { x: 303, y: 227 };
const CLOSE_BUTTON = { x: 195, y: 575 };
const NAME_MAX_LENGTH = 16; // assets/scene.json's nameMaxLength

const env = servedPage();

const keyboardFocused = () => document.activeElement?.id === 'soft-keyboard';
const scrolled = () => [window.scrollX, window.scrollY, document.scrollingElement.scrollTop];

async function waitFramesMore(page, n) {
  await waitForFrames(page, (await framesRun(page)) + n);
}

test('the name field takes a phone keyboard through a hidden input that follows its focus', async () => {
  const page = await phonePage(env.browser, { deviceScaleFactor: 1 });
  const problems = watchProblems(page);
  const lines = watchConsole(page);
  // What had the focus as each tap ended (after the page's own handlers): a phone opens its
  // keyboard only for an input focused while the tap is under way.
  await page.evaluateOnNewDocument(() => {
    window.focusedAtTouchEnd = [];
    window.addEventListener('touchend', () => window.focusedAtTouchEnd.push(document.activeElement?.id ?? ''));
  });
  await openGame(page, env.server.url, { seed: SEED, 'fixed-clock': true });
  await waitForFrames(page, 30);
  await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  // Taps now and then turn the ball off the road sooner or later, and the result screen comes.
  await waitForSummary(page, 's => s.arrivals >= 1', 60_000);
  for (let i = 0; i < 40; ++i) {
    const s = await page.evaluate(() => window.ricochet.summary());
    if (s.phase === 'GameResult') break;
    await waitForFrames(page, s.frames + 25);
    await page.touchscreen.tap(CENTRE.x, CENTRE.y);
  }
  await waitForSummary(page, 's => s.phase === "GameResult"', 60_000);
  await waitFramesMore(page, 60); // the result screen's buttons take taps
  assert.equal(await page.evaluate(keyboardFocused), false, 'no keyboard before a field is tapped');

  await page.touchscreen.tap(RANKING_BUTTON.x, RANKING_BUTTON.y);
  await waitFramesMore(page, 60);
  await page.touchscreen.tap(NAME_FIELD.x, NAME_FIELD.y);
  await page.waitForFunction(keyboardFocused, { polling: 20, timeout: 30_000 });
  const atTouchEnd = await page.evaluate(() => window.focusedAtTouchEnd);
  assert.equal(atTouchEnd.at(-1), 'soft-keyboard', 'the input was focused within the tap on the field');
  assert.ok(!atTouchEnd.slice(0, -1).includes('soft-keyboard'), `no other tap focused it (${atTouchEnd})`);
  const input = await page.evaluate(() => {
    const e = document.activeElement;
    return {
      type: e.type,
      maxLength: e.maxLength,
      enterKeyHint: e.getAttribute('enterkeyhint'),
      off: ['autocomplete', 'autocorrect', 'autocapitalize'].map((a) => e.getAttribute(a)),
      fontSize: parseFloat(getComputedStyle(e).fontSize),
    };
  });
  assert.deepEqual(input, { type: 'text', maxLength: NAME_MAX_LENGTH, enterKeyHint: 'done', off: ['off', 'off', 'off'], fontSize: 16 });

  // A keyboard with keys (the game reads them as on the desktop), Backspace included: pressed and
  // let go at once, as a phone's keyboard does.
  await page.keyboard.type('Acex');
  await page.keyboard.press('Backspace');
  await waitFramesMore(page, 10);
  // A composing keyboard: no key events; the input's value changes and `input` says so, and a
  // Backspace on the empty input is only a `beforeinput`.
  await page.evaluate(() => {
    const e = document.activeElement;
    e.value = 'zuq';
    e.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: 'zuq', bubbles: true }));
    e.dispatchEvent(
      new InputEvent('beforeinput', { inputType: 'deleteContentBackward', bubbles: true, cancelable: true }),
    );
  });
  await waitFramesMore(page, 10);
  assert.equal(await page.evaluate(() => document.activeElement.value), '', 'the hidden input is emptied');
  assert.deepEqual(await page.evaluate(scrolled), [0, 0, 0], 'the page did not scroll');

  // Enter (the keyboard's "done") ends the edit, and the keyboard goes.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement?.id !== 'soft-keyboard', { polling: 20, timeout: 30_000 });

  // What the field holds is what the board sends.
  await page.touchscreen.tap(SEND_BUTTON.x, SEND_BUTTON.y);
  // The board lists its rows as they come back (a log line a row): ours among them.
  const row = await waitForLine(lines, (l) => l.startsWith('Name:Acezu '), 120_000);
  if (!row) await page.screenshot({ path: path.join(os.tmpdir(), 'keyboard-send.png') });
  assert.ok(row, `the board lists the typed name (it said: ${lines.slice(-8)})`);
  const names = (await topFive(env.server.url)).map((row) => row.Name);
  assert.ok(names.includes('Acezu'), `the board sent the typed name (the service has ${JSON.stringify(names)})`);

  await page.touchscreen.tap(NAME_FIELD.x, NAME_FIELD.y);
  await page.waitForFunction(keyboardFocused, { polling: 20, timeout: 30_000 });
  await page.touchscreen.tap(CLOSE_BUTTON.x, CLOSE_BUTTON.y);
  await page.waitForFunction(() => document.activeElement?.id !== 'soft-keyboard', { polling: 20, timeout: 30_000 });
  assert.deepEqual(await page.evaluate(scrolled), [0, 0, 0], 'the page did not scroll');
  assert.deepEqual(problems, []);
  await page.close();
});
