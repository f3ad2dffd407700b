// The page's servers, on loopback ports the system picks: a plain static file server, or the ranking
// service serving the page beside its API (so the page's own origin is the ranking's too).
import { spawn } from 'node:child_process';
import { createReadStream, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// Serves the files under root on 127.0.0.1; resolves to { url, close() } once listening.
export function startStaticServer(root) {
  const base = path.resolve(root);
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(base, name === '/' ? 'index.html' : name);
    let size = -1;
    try {
      if (file.startsWith(base + path.sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch {
      size = -1;
    }
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-store',
    });
    if (request.method === 'HEAD') response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

// Starts `ricochet-rankd --static root --port 0` with its data in a fresh folder; resolves to
// { url, close(), output } once it prints the address it listens on.
export function startRankd(binary, root, extraArgs = []) {
  const data = mkdtempSync(path.join(tmpdir(), 'ricochet-rankd-'));
  const child = spawn(
    binary,
    ['--static', path.resolve(root), '--bind', '127.0.0.1', '--port', '0', '--data', data, ...extraArgs],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const output = [];
  createInterface({ input: child.stderr }).on('line', (line) => output.push(line));
  const close = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
    }
    rmSync(data, { recursive: true, force: true });
  };
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      close();
      reject(new Error(`ricochet-rankd did not say where it listens:\n${output.join('\n')}`));
    }, 15_000);
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`ricochet-rankd exited with ${code}:\n${output.join('\n')}`));
    });
    createInterface({ input: child.stdout }).on('line', (line) => {
      output.push(line);
      const found = /listening on (http:\/\/\S+)/.exec(line);
      if (!found) return;
      clearTimeout(timer);
      const url = found[1].endsWith('/') ? found[1] : `${found[1]}/`;
      resolve({ url, close, output });
    });
  });
}
