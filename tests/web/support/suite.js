// The usual set-up of a test file: the page served as it is self-hosted, by a ranking service of its
// own beside its API (so the page's sign-in, to its own origin, is answered), and one browser (with
// extra flags if given), made before the file's tests and gone after them, then the file's own
// set-up (setUp(env), in the same hook: top-level hooks are not run one after the other). Returns the
// object that holds them (filled in by the time the tests run).
import { after, before } from 'node:test';
import { launchBrowser } from './browser.js';
import { pageDir, rankd } from './paths.js';
import { startRankd } from './servers.js';

export function servedPage({ browserFlags = [], setUp } = {}) {
  const env = { server: null, browser: null };
  before(async () => {
    env.server = await startRankd(rankd(), pageDir());
    env.browser = await launchBrowser({ extraFlags: browserFlags });
    if (setUp) await setUp(env);
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}
