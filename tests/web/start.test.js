// The page on a phone: it loads cleanly, shows a loading bar that really moves, then the start screen,
// full screen at the device's pixel ratio, with nothing to scroll.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { phonePage, PHONE, watchProblems } from './support/browser.js';
import { openGame, sleep, summary, waitForFrames } from './support/game.js';
import { capture, colourStats, saveScreen } from './support/screens.js';
import { servedPage } from './support/suite.js';

const env = servedPage();


test('the page loads without a console error and shows the start screen, full screen', async () => {
  const page = await phonePage(env.browser);
  const problems = watchProblems(page);
  await openGame(page, env.server.url);
  // A few frames in: the screens are built and the road's first stretch is laid.
  await waitForFrames(page, 30);

  const s = await summary(page);
  assert.equal(s.phase, 'GameStart', 'the start screen shows until the player taps');
  assert.equal(s.runs, 0);

  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const loading = document.getElementById('loading');
    const box = canvas.getBoundingClientRect();
    return {
      canvas: [canvas.width, canvas.height],
      box: [box.left, box.top, box.width, box.height],
      loadingShown: Boolean(loading) && getComputedStyle(loading).display !== 'none' &&
        getComputedStyle(loading).visibility !== 'hidden' && loading.getClientRects().length > 0,
      scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
      window: [innerWidth, innerHeight],
    };
  });
  const { width, height, deviceScaleFactor } = PHONE;
  assert.deepEqual(layout.canvas, [width * deviceScaleFactor, height * deviceScaleFactor],
    'the canvas has one pixel per device pixel');
  assert.deepEqual(layout.box, [0, 0, width, height], 'the canvas fills the screen');
  assert.equal(layout.loadingShown, false, 'the loading screen is gone once the first frame is drawn');
  assert.deepEqual(layout.scroll, layout.window, 'nothing to scroll');

  const shot = await capture(page);
  assert.deepEqual([shot.width, shot.height], layout.canvas);
  const { colours, commonestShare } = colourStats(shot);
  // The start screen is a gradient with the road, the ball and the title on it: many colours, none
  // covering nearly everything (a blank or cleared canvas is one colour).
  assert.ok(colours >= 32, `the start screen shows ${colours} colours`);
  assert.ok(commonestShare < 0.6, `one colour covers ${(commonestShare * 100).toFixed(1)}% of the start screen`);
  await saveScreen(page, 'start');

  assert.deepEqual(problems, [], 'the page reported no problem');
  await page.close();
});

test('the loading bar moves from 0 to 1 while the files come down', async () => {
  const page = await phonePage(env.browser);
  const problems = watchProblems(page);
  // Every sample of the bar from the first script on, until the game's first frame.
  await page.evaluateOnNewDocument(() => {
    window.loadingSamples = [];
    const sample = () => {
      const bar = document.getElementById('load-progress');
      if (bar) window.loadingSamples.push(bar.value);
      if (!window.ricochet?.firstFrameMs) setTimeout(sample, 5);
    };
    sample();
  });
  // A slow line (about 4 MB/s), so that the download takes long enough to be seen in steps.
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: 20,
    downloadThroughput: 4_000_000,
    uploadThroughput: 4_000_000,
  });
  await openGame(page, env.server.url);
  const samples = await page.evaluate(() => window.loadingSamples);
  assert.ok(samples.length > 0, 'the page has a <progress id="load-progress">');
  for (let i = 1; i < samples.length; ++i)
    assert.ok(samples[i] >= samples[i - 1], `the bar never goes back (${samples[i - 1]} then ${samples[i]})`);
  const between = samples.filter((v) => v > 0.05 && v < 0.95);
  assert.ok(between.length >= 2, `the bar shows steps between empty and full (saw ${[...new Set(samples)].join(', ')})`);
  assert.ok(samples.at(-1) >= 0.9, `the bar is (nearly) full when the game starts (${samples.at(-1)})`);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page keeps every touch for the game: a pinch zooms nothing, a long press selects nothing', async () => {
  const page = await phonePage(env.browser);
  const problems = watchProblems(page);
  // Whether the browser's own reactions were let through, looked at once every handler has run.
  await page.evaluateOnNewDocument(() => {
    window.letThrough = [];
    for (const type of ['contextmenu', 'selectstart', 'touchstart']) {
      window.addEventListener(type, (e) => setTimeout(() => {
        if (!e.defaultPrevented) window.letThrough.push(type);
      }), { capture: true });
    }
  });
  await openGame(page, env.server.url);
  const cdp = await page.createCDPSession();
  const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });

  // A long press, as for a context menu or a selection.
  await touch('touchStart', [{ x: 195, y: 600 }]);
  await sleep(1200);
  await touch('touchEnd', []);
  // Two fingers spreading apart, as for zooming in.
  await touch('touchStart', [{ x: 180, y: 400, id: 1 }, { x: 210, y: 400, id: 2 }]);
  for (let i = 1; i <= 10; ++i) {
    await touch('touchMove', [{ x: 180 - 12 * i, y: 400, id: 1 }, { x: 210 + 12 * i, y: 400, id: 2 }]);
    await sleep(16);
  }
  await touch('touchEnd', []);
  await sleep(300);

  const after = await page.evaluate(() => ({
    letThrough: window.letThrough,
    scale: visualViewport.scale,
    selection: String(getSelection()),
  }));
  assert.deepEqual(after, { letThrough: [], scale: 1, selection: '' });
  assert.deepEqual(problems, []);
  await page.close();
});
