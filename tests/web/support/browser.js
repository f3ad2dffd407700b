// Debian's Chromium, headless, as a phone: 390 x 844 CSS pixels at 3 device pixels each, touch, a
// phone's user agent. Each launch gets a fresh profile, so nothing one test saves leaks into another.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const PHONE = {
  width: 390,
  height: 844,
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  isLandscape: false,
};
export const PHONE_USER_AGENT =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/124.0.0.0 Mobile Safari/537.36';

// WebGL2 on the CPU (SwiftShader through ANGLE), and none of the browser's own traffic: the only
// requests are the page's, to loopback.
const FLAGS = [
  '--headless=new',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
];

// CHROMIUM names the executable; otherwise Debian's `chromium` on PATH. Never a downloaded browser.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM=/path/to/chromium)');
  }
}

// extraFlags: more command-line flags for this launch (the benchmark lifts the frame-rate cap).
export async function launchBrowser({ extraFlags = [] } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'ricochet-chromium-'));
  const args = [...FLAGS, `--user-data-dir=${profile}`, ...extraFlags];
  // Chromium refuses to run as root inside its sandbox; only then is it turned off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true, // the flag above picks the new headless mode
    args,
    ignoreDefaultArgs: ['--headless'],
    defaultViewport: null,
    protocolTimeout: 600_000, // a wait for a whole autoplayed session is one call
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The browser asks for it by itself, whatever the page says.
const isFavicon = (url) => new URL(url).pathname === '/favicon.ico';

// Everything the page reports as going wrong: console errors, uncaught exceptions, failed requests
// and answers of 400 or more. Starts listening before the page navigates.
export function watchProblems(page) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() !== 'error') return;
    const url = message.location()?.url;
    if (url && isFavicon(url)) return;
    problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => {
    const why = request.failure()?.errorText;
    // Chromium reports a fetch whose body a script read to its end through a stream reader as
    // aborted now and then (the reader lets go before the network says it is done); the bytes
    // arrived, and a body really cut short fails the page's own loader.
    if (why === 'net::ERR_ABORTED' && request.response()?.ok()) return;
    problems.push(`request failed: ${request.url()} (${why})`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400 && !isFavicon(response.url())) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return problems;
}

// The game's log lines start with their time and level: "[2026-01-01 12:00:00.000] [info] ".
const LOG_PREFIX = /^\[[^\]]*\] \[\w+\] /;

// Every line the page wrote to its console, in order (the game's log goes there), each without the
// game's time and level.
export function watchConsole(page) {
  const lines = [];
  page.on('console', (message) => lines.push(message.text().replace(LOG_PREFIX, '')));
  return lines;
}

// Animation frames as fast as they are drawn, not at the display's 60 Hz: for long autoplayed
// sessions, whose fixed clock steps 1/60 s a frame however long it takes.
export const UNCAPPED = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];

// A new tab dressed as the phone. Sessions that check what is played, not how it looks, may take
// one device pixel per CSS pixel: the same screen in points, and a ninth of the pixels for the
// CPU to draw.
export async function phonePage(browser, { deviceScaleFactor = PHONE.deviceScaleFactor } = {}) {
  const page = await browser.newPage();
  await page.setUserAgent(PHONE_USER_AGENT);
  await page.setViewport({ ...PHONE, deviceScaleFactor });
  return page;
}
