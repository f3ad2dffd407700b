// The native game, headless, for what the page must agree with.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { nativeGame, REPO } from './paths.js';

const run = promisify(execFile);

// Nothing listens on loopback's port 1: a connection there is refused at once.
const NO_SERVICE = 'http://127.0.0.1:1';

// The game's scene file with the ranking pointed at no service, as a page served without one sees
// it (its own origin answers no sign-in): the board cannot sign in and is never visited.
function sceneWithoutRanking(dir) {
  let text = readFileSync(path.join(REPO, 'assets/scene.json'), 'utf8');
  for (const key of ['databaseUrl', 'authUrl']) {
    const empty = `"${key}": ""`;
    if (!text.includes(empty)) throw new Error(`assets/scene.json has no ${empty} to point elsewhere`);
    text = text.replace(empty, `"${key}": "${NO_SERVICE}"`);
  }
  const file = path.join(dir, 'scene.json');
  writeFileSync(file, text);
  return file;
}

// Plays `ricochet --headless` with saves in a fresh folder; resolves to { summary, prefsText, prefs,
// trace }: the summary line, the saves file's text and values (null when nothing was saved) and,
// when asked for, the trace's events. Without
// `ranking` the game has no ranking service to reach (by default it runs its own).
export async function playHeadless({ seed, frames, autoplay = true, trace = false, ranking = true }) {
  const dir = mkdtempSync(path.join(tmpdir(), 'ricochet-native-'));
  try {
    const args = ['--headless', '--seed', String(seed), '--frames', String(frames), '--prefs', path.join(dir, 'prefs.json')];
    if (!ranking) args.push('--scene', sceneWithoutRanking(dir));
    if (autoplay) args.push('--autoplay');
    if (trace) args.push('--trace', path.join(dir, 'trace.jsonl'));
    const { stdout } = await run(nativeGame(), args, { timeout: 60_000 });
    const lines = stdout.trim().split('\n');
    const result = {
      summary: JSON.parse(lines[lines.length - 1]),
      prefsText: existsSync(path.join(dir, 'prefs.json')) ? readFileSync(path.join(dir, 'prefs.json'), 'utf8') : null,
      trace: [],
    };
    result.prefs = result.prefsText === null ? null : JSON.parse(result.prefsText);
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
