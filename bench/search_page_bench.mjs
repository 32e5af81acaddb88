// Times the search page in headless chromium on the busiest TXT file of a folder: the search
// from the file's arrival (its last byte received) to the results in place, then searches of
// the same file once it is kept, each to the end of the script's work and to the next frame.
// Prints the median and the worst of each, and the longest task of the page's main thread (a
// task over 50 ms is one that a visitor feels as a page that does not answer). The folder holds
// the TXT files and szukaj.html:
//
//   build/bin/adif_generator 1000000 > /tmp/big/log.adi && cd /tmp/big &&
//     tarnwick-cli log log.adi && tarnwick-cli split LOG.LOG && tarnwick-cli search-page .
//   node bench/search_page_bench.mjs /tmp/big          (after npm ci --prefix tests/web)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, serve } from '../tests/web/site.mjs';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node bench/search_page_bench.mjs FOLDER_WITH_TXT_FILES');
  process.exit(2);
}
const busiest = readdirSync(dir).filter((name) => /^[0-9A-Z]\.TXT$/.test(name))
  .sort((a, b) => statSync(join(dir, b)).size - statSync(join(dir, a)).size)[0];
const lines = readFileSync(join(dir, busiest), 'latin1').split('\r\n');
const counts = new Map();
for (const line of lines) counts.set(line.slice(22), (counts.get(line.slice(22)) || 0) + 1);
const calls = [...counts].sort((a, b) => b[1] - a[1]);
// The call with the most QSOs, a few others, and one that is not there.
const probes = [calls[0][0], calls[1][0], calls[calls.length >> 1][0], calls.at(-1)[0],
  busiest[0] + '9NOTHERE'];

// Searches for `call` and resolves with the times (ms) from the start, or from the arrival of
// the TXT file's bytes when `file` is given, to the status set and to the next frame.
function timedSearch(call, file) {
  return new Promise((resolve) => {
    const status = document.getElementById('status');
    const start = performance.mark('search-start').startTime;
    const observer = new MutationObserver(() => {
      if (status.textContent.endsWith('…')) return;
      const done = performance.mark('search-done').startTime;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => {
        const framed = performance.now();
        // A page that fetches in a worker has no entry of the file here: from the click, then.
        const entry = file && performance.getEntriesByName(new URL(file, location.href).href).at(-1);
        const arrival = entry ? entry.responseEnd : start;
        resolve({ script: done - arrival, frame: framed - arrival, arrived: Boolean(entry),
          status: status.textContent });
      }));
    });
    observer.observe(status, { childList: true, characterData: true, subtree: true });
    document.getElementById('call').value = call;
    document.getElementById('search').requestSubmit();
  });
}

// The processor time (ms) that the page's main thread spent on each search, from its start to
// its results, on the thread's own clock (the marks' "tts"), so that other programs on the
// machine do not count.
function mainThreadCpu(trace) {
  const marks = JSON.parse(new TextDecoder().decode(trace)).traceEvents
    .filter((e) => e.name === 'search-start' || e.name === 'search-done');
  const times = [];
  for (let i = 0; i + 1 < marks.length; i += 2) times.push((marks[i + 1].tts - marks[i].tts) / 1000);
  return times;
}

// The longest task of the page's main thread from each search's start to the end of the trace
// (its results drawn), among the toplevel tasks of the thread that set the marks: its length
// (ms) on the wall clock, and on the thread's own clock, which other programs on a busy machine
// do not stretch.
function longestTasks(trace) {
  const events = JSON.parse(new TextDecoder().decode(trace)).traceEvents;
  const starts = events.filter((e) => e.name === 'search-start');
  const longest = { wall: [], thread: [] };
  for (const [i, start] of starts.entries()) {
    const until = i + 1 < starts.length ? starts[i + 1].ts : Infinity;
    let wall = 0, thread = 0;
    for (const e of events) {
      if (e.ph === 'X' && e.pid === start.pid && e.tid === start.tid && e.cat === 'toplevel' &&
          e.ts + e.dur > start.ts && e.ts < until) {
        wall = Math.max(wall, e.dur / 1000);
        thread = Math.max(thread, (e.tdur ?? e.dur) / 1000);
      }
    }
    longest.wall.push(wall);
    longest.thread.push(thread);
  }
  return longest;
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[sorted.length >> 1].toFixed(1)} ms, worst ${sorted.at(-1).toFixed(1)} ms`;
};

const server = await serve(dir);
const browser = await launchBrowser({ networkEnabled: false });
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 800 });
const first = [];
const kept = [];
const cpu = { first: [], kept: [] };
const tasks = { first: { wall: [], thread: [] }, kept: { wall: [], thread: [] } };
const addTasks = (to, found) => {
  to.wall.push(...found.wall);
  to.thread.push(...found.thread);
};
let found = 0;
for (let round = 0; round < 9; round++) {
  await page.goto(server.url + 'szukaj.html');
  await page.tracing.start({ categories: ['toplevel', 'blink.user_timing'] });
  first.push(await page.evaluate(timedSearch, calls[0][0], busiest));
  let trace = await page.tracing.stop();
  cpu.first.push(...mainThreadCpu(trace));
  addTasks(tasks.first, longestTasks(trace));
  found = first.at(-1).status;
  await page.tracing.start({ categories: ['toplevel', 'blink.user_timing'] });
  for (const call of probes) kept.push(await page.evaluate(timedSearch, call, null));
  trace = await page.tracing.stop();
  cpu.kept.push(...mainThreadCpu(trace));
  addTasks(tasks.kept, longestTasks(trace));
}
await browser.close();
await server.close();

console.log(`${busiest}: ${lines.length} lines, ${statSync(join(dir, busiest)).size} bytes; ` +
  `the page says: ${found}`);
console.log(`first search, from ${first[0].arrived ? "the file's arrival" : 'the click (with the download)'}: script ` +
  `${stats(first.map((t) => t.script))}; next frame ${stats(first.map((t) => t.frame))}`);
console.log(`searches of the kept file (${probes.join(', ')}): script ` +
  `${stats(kept.map((t) => t.script))}; next frame ${stats(kept.map((t) => t.frame))}`);
console.log(`main thread processor time: first search (from the click, with the download) ` +
  `${stats(cpu.first)}; searches of the kept file ${stats(cpu.kept)}`);
// A task over 50 ms is one that a visitor feels.
const verdict = (values) => Math.max(...values) > 50 ? ' (over 50 ms)' : '';
for (const clock of ['wall', 'thread']) {
  console.log(`longest main-thread task (${clock} clock): first search (from the click, with ` +
    `the download) ${stats(tasks.first[clock])}${verdict(tasks.first[clock])}; searches of the ` +
    `kept file ${stats(tasks.kept[clock])}${verdict(tasks.kept[clock])}`);
}
