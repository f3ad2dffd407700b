// The browser build against the native windowed game, in one run on this machine, software GL on
// both sides (SwiftShader in Chromium, Mesa's llvmpipe under Xvfb natively):
//   - frame time: median and 99th percentile over the autoplayed frames of one seed, from the page's
//     ricochet.frameTimes() (performance.now() between animation frames that ran a game frame), with
//     Chromium's frame-rate cap lifted so that a frame takes what it costs, against window_bench's
//     frames of the same seed run back to back (whole frames: input, simulation, render, swap);
//   - download: every byte the page fetches, as served and as gzip -9 would send it;
//   - time to the first frame drawn (ricochet.firstFrameMs), over a few fresh loads (a fresh browser
//     profile each: nothing cached, no compiled code kept).
// Targets: browser frame time at most 1.6x native (same pixels), download under 5 MB gzipped, first
// frame under 1.5 s. Exit status 1 when one is missed.
//
// Usage: node bench/web/web_bench.mjs --window-bench build/bench/bench/window/window_bench
//                                     [--page build/web] [--seed 3] [--frames 3600] [--loads 3]
// (bench/web/run.sh builds both and runs this.)
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { gzipSync } from 'node:zlib';
import { launchBrowser, PHONE, PHONE_USER_AGENT, UNCAPPED } from '../../tests/web/support/browser.js';
import { openGame, waitForFrames } from '../../tests/web/support/game.js';
import { startStaticServer } from '../../tests/web/support/servers.js';

const run = promisify(execFile);

const FRAME_RATIO_TARGET = 1.6;
const DOWNLOAD_TARGET_BYTES = 5e6;
const FIRST_FRAME_TARGET_MS = 1500;
// The native window's size in points, as window_bench opens it (the game's default window).
const NATIVE_WINDOW = { width: 540, height: 960 };

function options() {
  const o = { page: 'build/web', windowBench: '', seed: 3, frames: 3600, loads: 3 };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const [flag, value] = [args[i], args[i + 1]];
    if (flag === '--page') o.page = value;
    else if (flag === '--window-bench') o.windowBench = value;
    else if (flag === '--seed') o.seed = Number(value);
    else if (flag === '--frames') o.frames = Number(value);
    else if (flag === '--loads') o.loads = Number(value);
    else throw new Error(`web_bench: unknown flag ${flag}`);
  }
  if (!existsSync(path.join(o.page, 'index.html'))) throw new Error(`web_bench: no page in ${o.page}`);
  if (!existsSync(o.windowBench)) throw new Error('web_bench: give --window-bench PATH (bench/web/run.sh does)');
  return o;
}

// The value below which the share p of the values lies (nearest rank), as bench/support/Percentile.
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p * sorted.length) - 1))];
}

// A tab of its own browser with the given screen.
async function openTab(browserFlags, viewport, userAgent) {
  const browser = await launchBrowser({ extraFlags: browserFlags });
  const page = await browser.newPage();
  if (userAgent) await page.setUserAgent(userAgent);
  await page.setViewport(viewport);
  return { browser, page };
}

// The page's frame times over an autoplayed session, in ms.
async function browserFrames(url, o, viewport, userAgent) {
  const { browser, page } = await openTab(UNCAPPED, viewport, userAgent);
  try {
    await openGame(page, url, { seed: o.seed, autoplay: true, frames: o.frames });
    // Frames run at the software rasteriser's pace: allow a slow machine 100 ms each.
    await waitForFrames(page, o.frames, o.frames * 100 + 30_000);
    const [times, summary] = await page.evaluate(() => [window.ricochet.frameTimes(), window.ricochet.summary()]);
    return { times, summary };
  } finally {
    await browser.close();
  }
}

// Every file one fresh load fetched over the network (url, bytes as served, bytes gzip -9 would
// send), and the first frame's time. The bytes are fetched again from the same server: Chromium
// does not keep every body for the protocol (the page reads its big files through a stream).
async function freshLoad(url) {
  const { browser, page } = await openTab([], PHONE, PHONE_USER_AGENT);
  try {
    const fetched = [];
    page.on('response', (response) => {
      if (response.url().startsWith('http') && response.request().method() === 'GET' && response.ok())
        fetched.push(response.url());
    });
    await openGame(page, url);
    const firstFrameMs = await page.evaluate(() => window.ricochet.firstFrameMs);
    const files = [];
    for (const file of fetched) {
      const body = Buffer.from(await (await fetch(file)).arrayBuffer());
      files.push({ name: new URL(file).pathname, raw: body.length, gzip: gzipSync(body, { level: 9 }).length });
    }
    return { firstFrameMs, files };
  } finally {
    await browser.close();
  }
}

// window_bench's session of the same seed, under a virtual display (llvmpipe): its frame line and
// its start-up line.
async function nativeFrames(o) {
  const args = ['--frames', String(o.frames), '--seed', String(o.seed), '--startups', String(o.loads)];
  const display = process.env.DISPLAY
    ? [o.windowBench, args]
    : ['xvfb-run', ['-a', '-s', '-screen 0 540x960x24', o.windowBench, ...args]];
  // It exits with 1 when it misses its own targets; its figures are what count here.
  const { stdout } = await run(display[0], display[1], { maxBuffer: 1 << 24 }).catch((e) => e);
  const frame = /^ {2}frame \(ms\)\s+median\s+([\d.]+)\s+p99\s+([\d.]+)/m.exec(stdout ?? '');
  const startup = /start-up to first frame shown.*median ([\d.]+) ms/m.exec(stdout ?? '');
  const play = /play: (\d+) runs, (\d+) arrivals/m.exec(stdout ?? '');
  if (!frame) throw new Error(`window_bench gave no frame times:\n${stdout}`);
  return {
    median: Number(frame[1]),
    p99: Number(frame[2]),
    firstFrameMs: startup ? Number(startup[1]) : NaN,
    arrivals: play ? Number(play[2]) : NaN,
  };
}

const ms = (v) => (Number.isFinite(v) ? v.toFixed(2).padStart(8) : '       -');
const mb = (bytes) => `${(bytes / 1e6).toFixed(3)} MB`;

async function main() {
  const o = options();
  const server = await startStaticServer(o.page);
  try {
    const native = await nativeFrames(o);
    const same = await browserFrames(server.url, o, { ...NATIVE_WINDOW, deviceScaleFactor: 1 });
    const phone = await browserFrames(server.url, o, PHONE, PHONE_USER_AGENT);
    const loads = [];
    for (let i = 0; i < o.loads; ++i) loads.push(await freshLoad(server.url));

    const rows = [
      ['native window, 540x960 px (window_bench)', native.median, native.p99, o.frames, native.arrivals],
      ['browser, 540x960 CSS px at DPR 1', percentile(same.times, 0.5), percentile(same.times, 0.99), same.times.length, same.summary.arrivals],
      ['browser, phone 390x844 at DPR 3 (1170x2532 px)', percentile(phone.times, 0.5), percentile(phone.times, 0.99), phone.times.length, phone.summary.arrivals],
    ];
    console.log(`frame time, seed ${o.seed}, ${o.frames} autoplayed frames, software GL, ms (uncapped):`);
    console.log(`  ${'where'.padEnd(48)}   median      p99   frames  arrivals  vs native (median, p99)`);
    for (const [name, median, p99, frames, arrivals] of rows) {
      const ratio = name.startsWith('native') ? '' : `  ${(median / native.median).toFixed(2)}x, ${(p99 / native.p99).toFixed(2)}x`;
      console.log(`  ${name.padEnd(48)} ${ms(median)} ${ms(p99)} ${String(frames).padStart(8)} ${String(arrivals).padStart(9)}${ratio}`);
    }

    const files = loads[0].files;
    const raw = files.reduce((sum, f) => sum + f.raw, 0);
    const gzip = files.reduce((sum, f) => sum + f.gzip, 0);
    console.log('download (one fresh load):');
    for (const f of files) console.log(`  ${f.name.padEnd(24)} ${mb(f.raw).padStart(10)} served, ${mb(f.gzip).padStart(10)} gzip -9`);
    console.log(`  ${'all'.padEnd(24)} ${mb(raw).padStart(10)} served, ${mb(gzip).padStart(10)} gzip -9 (target < ${mb(DOWNLOAD_TARGET_BYTES)})`);

    const firsts = loads.map((l) => l.firstFrameMs);
    const first = percentile(firsts, 0.5);
    console.log(`first frame drawn, ${o.loads} fresh loads on loopback: median ${first.toFixed(0)} ms ` +
      `(${firsts.map((v) => v.toFixed(0)).join(', ')}; target < ${FIRST_FRAME_TARGET_MS}); ` +
      `native window: median ${native.firstFrameMs.toFixed(0)} ms from spawn`);

    const ratio = percentile(same.times, 0.5) / native.median;
    const met = (ok) => (ok ? 'met' : 'MISSED');
    const frameOk = ratio <= FRAME_RATIO_TARGET && percentile(same.times, 0.99) / native.p99 <= FRAME_RATIO_TARGET;
    const sizeOk = gzip < DOWNLOAD_TARGET_BYTES;
    const firstOk = first < FIRST_FRAME_TARGET_MS;
    console.log(`targets: frame time ${met(frameOk)} (<= ${FRAME_RATIO_TARGET}x native at the same pixels), ` +
      `download ${met(sizeOk)}, first frame ${met(firstOk)}`);
    process.exitCode = frameOk && sizeOk && firstOk ? 0 : 1;
  } finally {
    await server.close();
  }
}

await main();
