// Screenshots: what they hold (for the checks) and, when the suite is asked to, the docs' copies.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { PHONE } from './browser.js';
import { SCREENSHOTS } from './paths.js';

// The page as the phone shows it, at its full device resolution, decoded.
export async function capture(page) {
  const png = PNG.sync.read(Buffer.from(await page.screenshot({ type: 'png' })));
  return { width: png.width, height: png.height, data: png.data };
}

// How varied a picture is: its distinct colours (quantised to 4 bits a channel, so a gradient's
// dithering does not count) and the share of its pixels that the most common colour covers.
export function colourStats({ data }) {
  const counts = new Map();
  for (let i = 0; i < data.length; i += 4) {
    const key = ((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const pixels = data.length / 4;
  return { colours: counts.size, commonestShare: Math.max(...counts.values()) / pixels };
}

// The share of pixels that differ (by more than a little in any channel) between two pictures of one
// size: how much of the screen changed.
export function changedShare(a, b) {
  let changed = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (
      Math.abs(a.data[i] - b.data[i]) > 24 ||
      Math.abs(a.data[i + 1] - b.data[i + 1]) > 24 ||
      Math.abs(a.data[i + 2] - b.data[i + 2]) > 24
    )
      ++changed;
  }
  return changed / (a.data.length / 4);
}

// With `run.sh --screenshots`: saves the screen as docs/screenshots/web-NAME.png at the phone's CSS
// size (390 x 844), small enough for the README. Otherwise nothing.
export async function saveScreen(page, name) {
  if (!SCREENSHOTS) return;
  mkdirSync(SCREENSHOTS, { recursive: true });
  await page.screenshot({
    path: path.join(SCREENSHOTS, `web-${name}.png`),
    clip: { x: 0, y: 0, width: PHONE.width, height: PHONE.height, scale: 1 / page.viewport().deviceScaleFactor },
  });
}
