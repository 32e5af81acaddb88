// A web site for the search page: the TXT files that tarnwick-cli makes of an ADIF log, with the
// page beside them, served over HTTP on 127.0.0.1, and the Debian chromium that visits it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Makes a folder with the TXT files of `adif` (text in Windows-1250 bytes, given as a Buffer)
// and szukaj.html with `title`; returns its path.
export function makeSite(cli, adif, title) {
  const dir = mkdtempSync(join(tmpdir(), 'tarnwick-site-'));
  writeFileSync(join(dir, 'log.adi'), adif);
  const run = (...args) => execFileSync(cli, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  run('log', 'log.adi');
  run('split', 'LOG.LOG');
  run('search-page', ...(title === undefined ? [] : ['--title', title]), '.');
  return dir;
}

export function removeSite(dir) {
  rmSync(dir, { recursive: true, force: true });
}

const SLICE = 4096;
const TYPES = { '.html': 'text/html; charset=utf-8', '.txt': 'text/plain' };

// Serves the files of `dir` (no listing, no sub-folders) on a free port of 127.0.0.1, each in
// slices of SLICE bytes; `requests` holds the paths asked for, in order.
export async function serve(dir) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(path);
    let body;
    try {
      if (path.includes('/', 1) || path.includes('..')) throw new Error('outside');
      body = readFileSync(join(dir, path.slice(1)));
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('Not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(path).toLowerCase()] || 'application/octet-stream' });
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
