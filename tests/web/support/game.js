// The page's interface, as the tests use it: window.ricochet (ready, summary(), framesRun(),
// frameTimes(), firstFrameMs) and the URL parameters seed, autoplay, miss-rate, frames, fixed-clock.

// How long a page may take from navigation to its first frame drawn (the files come from loopback;
// the time goes into compiling the WebAssembly and the shaders on the CPU).
export const READY_TIMEOUT_MS = 30_000;

// The summary's fields that tell how one process ran (its clock, memory and log), not what was
// played: they differ between two plays of the same session.
export const NOT_PLAYED = new Set(['wallSeconds', 'peakMemoryKiB', 'errors', 'warnings', 'warningsByText']);

// The summary without those fields.
export function played(summary) {
  return Object.fromEntries(Object.entries(summary).filter(([key]) => !NOT_PLAYED.has(key)));
}

// The page's URL for a query such as { seed: 3, autoplay: true, frames: 1800 }.
export function gameUrl(base, query = {}) {
  const parts = [];
  for (const [key, value] of Object.entries(query)) {
    if (value === true) parts.push(key);
    else if (value !== false && value !== undefined) parts.push(`${key}=${encodeURIComponent(value)}`);
  }
  return parts.length ? `${base}?${parts.join('&')}` : base;
}

// Navigates and waits until the first game frame is drawn.
export async function openGame(page, base, query) {
  await page.goto(gameUrl(base, query), { waitUntil: 'load', timeout: READY_TIMEOUT_MS });
  await page.waitForFunction(() => Boolean(window.ricochet && window.ricochet.ready), { timeout: READY_TIMEOUT_MS });
  await page.evaluate(() => window.ricochet.ready);
}

export function summary(page) {
  return page.evaluate(() => window.ricochet.summary());
}

export function framesRun(page) {
  return page.evaluate(() => window.ricochet.framesRun());
}

// Waits (polling every few ms) until the page's summary satisfies the predicate, given as the text of
// a function of the summary, e.g. 's => s.arrivals >= 2'; resolves to that summary.
export async function waitForSummary(page, predicate, timeout = 30_000) {
  const handle = await page.waitForFunction(
    (text) => {
      const s = window.ricochet.summary();
      // eslint-disable-next-line no-new-func
      return new Function(`return (${text})`)()(s) ? s : null;
    },
    { polling: 5, timeout },
    predicate,
  );
  return handle.jsonValue();
}

// Waits until at least n frames ran; resolves to the count.
export async function waitForFrames(page, n, timeout = 60_000) {
  const handle = await page.waitForFunction((target) => window.ricochet.framesRun() >= target && window.ricochet.framesRun(), { polling: 5, timeout }, n);
  return handle.jsonValue();
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Waits until one of the lines (a list that grows, e.g. watchConsole's) satisfies the predicate;
// resolves to that line, or to undefined after the timeout.
export async function waitForLine(lines, predicate, timeout = 30_000) {
  const end = Date.now() + timeout;
  for (;;) {
    const line = lines.find(predicate);
    if (line !== undefined || Date.now() >= end) return line;
    await sleep(10);
  }
}
