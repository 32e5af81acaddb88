// A web site for the search page: the TXT files that tarnwick-cli makes of an ADIF log, with the
// page beside them, served over HTTP on 127.0.0.1, and the Debian chromium that visits it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Makes a folder with the TXT files of `adif` (text in Windows-1250 bytes, given as a Buffer),
// and szukaj.html and prefiksy.txt by search-page with the `title` and `qsl` address given;
// returns its path.
export function makeSite(cli, adif, { title, qsl } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'tarnwick-site-'));
  writeFileSync(join(dir, 'log.adi'), adif);
  const run = (...args) => execFileSync(cli, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  run('log', 'log.adi');
  run('split', 'LOG.LOG');
  run('search-page', ...(title === undefined ? [] : ['--title', title]),
    ...(qsl === undefined ? [] : ['--qsl', qsl]), '.');
  return dir;
}

export function removeSite(dir) {
  rmSync(dir, { recursive: true, force: true });
}

const SLICE = 4096;
const TYPES = { '.html': 'text/html; charset=utf-8', '.txt': 'text/plain',
  '.json': 'application/json' };

// Serves the files of `dir` (no listing, no sub-folders) on a free port of 127.0.0.1, each in
// slices of SLICE bytes, with an ETag and Last-Modified, answering 304 to a request that names
// the file's ETag; `requests` holds the paths asked for, in order, and `headers` their request
// headers; a path put into `missing` is answered with 404, as a file that is not there.
export async function serve(dir) {
  const requests = [];
  const headers = [];
  const missing = new Set();
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(path);
    headers.push(request.headers);
    let body, stat;
    try {
      if (path.includes('/', 1) || path.includes('..') || missing.has(path)) throw new Error('outside');
      body = readFileSync(join(dir, path.slice(1)));
      stat = statSync(join(dir, path.slice(1)));
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('Not found');
      return;
    }
    const etag = `"${stat.size}-${stat.mtimeMs}"`;
    const validators = { ETag: etag, 'Last-Modified': stat.mtime.toUTCString() };
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, validators);
      response.end();
      return;
    }
    response.writeHead(200, { ...validators,
      'Content-Type': TYPES[extname(path).toLowerCase()] || 'application/octet-stream' });
    // In slices, as a file comes over a network: the page gets it in many pieces.
    let at = 0;
    const more = () => {
      if (at >= body.length) return response.end();
      response.write(body.subarray(at, at += SLICE));
      setImmediate(more);
    };
    more();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    headers,
    missing,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Headless chromium as root may run it: no sandbox, a new profile, no calls to the outside.
// `options` go to puppeteer's launch (networkEnabled: false keeps DevTools from copying every
// response, which a benchmark would count).
export async function launchBrowser(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'tarnwick-chromium-'));
  const browser = await puppeteer.launch({
    ...options,
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
