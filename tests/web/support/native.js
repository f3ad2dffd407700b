// The native game, headless, for what the page must agree with.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { nativeGame } from './paths.js';

const run = promisify(execFile);

// Plays `ricochet --headless` with saves in a fresh folder; resolves to { summary, prefs, trace }:
// the summary line, the saves file's values and, when asked for, the trace's events.
export async function playHeadless({ seed, frames, autoplay = true, trace = false }) {
  const dir = mkdtempSync(path.join(tmpdir(), 'ricochet-native-'));
  try {
    const args = ['--headless', '--seed', String(seed), '--frames', String(frames), '--prefs', path.join(dir, 'prefs.json')];
    if (autoplay) args.push('--autoplay');
    if (trace) args.push('--trace', path.join(dir, 'trace.jsonl'));
    const { stdout } = await run(nativeGame(), args, { timeout: 60_000 });
    const lines = stdout.trim().split('\n');
    const result = {
      summary: JSON.parse(lines[lines.length - 1]),
      prefs: JSON.parse(readFileSync(path.join(dir, 'prefs.json'), 'utf8')),
      trace: [],
    };
    if (trace) {
      result.trace = readFileSync(path.join(dir, 'trace.jsonl'), 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((line) => JSON.parse(line));
    }
    return result;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
