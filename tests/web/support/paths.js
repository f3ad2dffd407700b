// Where the suite finds what it drives: the built page and the native programs of a release build.
// Each can be pointed elsewhere through the environment.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

function required(file, hint) {
  if (!existsSync(file)) throw new Error(`${file} is missing (${hint})`);
  return file;
}

// build/web: index.html, ricochet.js, ricochet.wasm, ricochet.data.
export function pageDir() {
  const dir = process.env.RICOCHET_WEB_PAGE ?? path.join(REPO, 'build/web');
  return path.dirname(required(path.join(dir, 'index.html'), 'build it with scripts/web.sh --build-only'));
}

export function nativeGame() {
  return required(
    process.env.RICOCHET_NATIVE ?? path.join(REPO, 'build/release/apps/ricochet/ricochet'),
    'cmake --preset release && cmake --build --preset release',
  );
}

export function rankd() {
  return required(
    process.env.RICOCHET_RANKD ?? path.join(REPO, 'build/release/apps/rankd/ricochet-rankd'),
    'cmake --preset release && cmake --build --preset release',
  );
}

// Set by `run.sh --screenshots`: the folder the start, running and result screens are saved in.
export const SCREENSHOTS = process.env.RICOCHET_WEB_SCREENSHOTS ?? '';
