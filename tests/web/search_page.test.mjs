// The search page in headless chromium, served over HTTP beside the TXT files, prefiksy.txt and
// stan.json that tarnwick-cli makes of a generated log and a few QSOs of our own. What the page
// shows is compared with what the TXT files hold, read here line by line; axe-core checks it
// against WCAG 2.1 A and AA in each of its states.
//
//   TARNWICK_CLI=build/bin/tarnwick-cli ADIF_GENERATOR=build/bin/adif_generator \
//     node --test tests/web/search_page.test.mjs
// SEARCH_PAGE_SHOTS=FOLDER also saves screenshots (phone, desktop, dark, embedded) there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, makeSite, removeSite, serve } from './site.mjs';

const TITLE = 'Log SP9XYZ <b>&</b> "zawody"';
const QSL = 'mailto:sp9xyz@example.com?subject=QSL%20{CALL}&body={DATE}%20{BAND}%20{MODE}';
const LANGUAGES = ['pl', 'en', 'de', 'es', 'it', 'fr', 'cs', 'uk'];
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Our own QSOs: a call with a suffix, one that only begins like it, its prefixed forms (one in
// another file, one in its own), prefixed calls of other initials, a call in a digit file, a
// call with Polish letters (Windows-1250 bytes in the files), modes written as ADIF 3's groups
// with a sub-mode (a fifth value).
const OWN_QSOS = [
  ['SP9XYZ', '20240305', '20M', 'SSB'],
  ['SP9XYZ/P', '20240401', '2M', 'FM'],
  ['sp9xyz', '20240306', '40M', 'CW'],
  ['SP9XYZA', '20240307', '20M', 'SSB'],
  ['SP9XYZ', '20240308', '70CM', 'FT8'],
  ['DL/SP9XYZ', '20240309', '20M', 'CW'],
  ['SV/SP9XYZ/P', '20240310', '6M', 'CW'],
  ['OZ/DD5PX', '20240102', '20M', 'SSB'],
  ['HB0/DF2ET/P', '20230815', '40M', 'CW'],
  ['DF2ET', '20220101', '80M', 'CW'],
  ['9A1AA', '20240310', '15M', 'RTTY'],
  ['9A1AA', '20240311', '23CM', 'CW'],
  ['SP9\xa3\xd3D', '20240312', '80M', 'SSB'],
  ['JA1QFTX', '20240312', '17M', 'MFSK', 'FT4'],
  ['JA1QFTX', '20240313', '17M', 'FT8'],
  ['JA1QFTX', '20240314', '2M', 'DIGITALVOICE', 'C4FM'],
  ['JA1QFTX', '20240315', '17M', 'MFSK'],
];

// A call worked more often than any other: 9.TXT is mostly its lines, so that every piece in
// which the page gets that file cuts one of them.
const BUSY_CALL = '9A9ZZ';
const BUSY_QSOS = 3000;

const field = (name, value) => `<${name}:${Buffer.byteLength(value, 'latin1')}>${value} `;

function ownAdif(qsos) {
  return qsos.map(([call, date, band, mode, subMode]) =>
    field('CALL', call) + field('QSO_DATE', date) + field('BAND', band) + field('MODE', mode) +
    (subMode ? field('SUBMODE', subMode) : '') + '<EOR>\r\n').join('');
}

function busyQsos() {
  return Array.from({ length: BUSY_QSOS }, (_, i) =>
    [BUSY_CALL, String(20000101 + (i % 28)), ['20M', '40M', '6M'][i % 3], ['CW', 'SSB'][i % 2]]);
}

// The generated log with some of its calls worked from abroad: every 40th as HB0/CALL/P, every
// 61st as OZ/CALL.
function withPrefixes(adif) {
  let n = 0;
  return adif.replace(/<CALL:\d+>(\S+)/g, (all, call) => {
    n++;
    if (n % 40 === 0) return `<CALL:${call.length + 6}>HB0/${call}/P`;
    if (n % 61 === 0) return `<CALL:${call.length + 3}>OZ/${call}`;
    return all;
  });
}

// stan.json as publishing writes it.
function stateJson({ published, qsos, recent }) {
  return JSON.stringify({ published, qsos, newest: recent.length ? recent.at(-1).date : null,
    recent, version: '4.0.2' }).replace(/[\u0080-\uffff]/g,
    (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
}

const RECENT = Array.from({ length: 20 }, (_, i) => ({
  date: `2024-03-${String(i + 1).padStart(2, '0')}`, band: ['20', '2', '07', '40'][i % 4],
  mode: ['SSB', 'CW', 'FM', 'FT8'][i % 4], call: i === 19 ? 'SP9ŁÓD' : `SP${i % 10}AB${i}`,
}));

// The base call: the longest part between "/", the first of equal ones.
const baseCall = (call) => call.split('/').reduce((base, part) => part.length > base.length ? part : base, '');

// Every QSO of `call` in the site's TXT files, [date, band code, mode, call] each: the call
// itself, with a suffix, and (for a call without "/") every form whose base call it is.
function expectedRows(site, call) {
  const rows = [];
  for (const name of readdirSync(site).filter((n) => /^[0-9A-Z]\.TXT$/.test(n))) {
    const text = new TextDecoder('windows-1250').decode(readFileSync(join(site, name)));
    for (const line of text.split('\r\n')) {
      const found = line.slice(22);
      if (line && (found === call || found.startsWith(call + '/') ||
          (!call.includes('/') && baseCall(found) === call))) {
        rows.push([line.slice(0, 12).trim(), line.slice(12, 15).trim(), line.slice(15, 20).trim(), found]);
      }
    }
  }
  return rows;
}

const sorted = (rows) => [...rows].sort((a, b) => JSON.stringify(a) < JSON.stringify(b) ? -1 : 1);

let site, server, browser;
const consoleErrors = [];

// A page in Polish (or the languages given) with its console watched; `setup` runs in it
// before its own script.
async function openPage(languages = ['pl-PL', 'pl'], setup = () => {}) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((langs) => {
    Object.defineProperty(navigator, 'languages', { get: () => langs });
    Object.defineProperty(navigator, 'language', { get: () => langs[0] });
  }, languages);
  await page.evaluateOnNewDocument(setup);
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  return page;
}

// Waits until the status no longer says that a file is loading.
async function settled(page) {
  await page.waitForFunction(() => {
    const text = document.getElementById('status').textContent;
    return text !== '' && !text.endsWith('…');
  });
}

async function shown(page) {
  return page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    bad: document.getElementById('status').className === 'bad',
    rows: [...document.querySelectorAll('#results tr')].map((tr) =>
      [...tr.cells].map((td) => td.textContent)),
    variants: [...document.querySelectorAll('#results tr.variant')].map((tr) => tr.cells[3].textContent),
    contact: document.getElementById('contact').hidden ? null : document.getElementById('contact').textContent,
    address: location.search,
    input: document.getElementById('call').value,
  }));
}

// Every row of the result, page by page: [date, band code, mode, call].
async function allRows(page) {
  const rows = [];
  for (;;) {
    rows.push(...await page.$$eval('#results tr', (trs) => trs.map((tr) =>
      [tr.cells[0].textContent, tr.cells[1].title, tr.cells[2].textContent, tr.cells[3].textContent])));
    if (await page.$eval('#next', (next) => next.disabled || next.offsetParent === null)) return rows;
    await page.click('#next');
  }
}

async function search(page, typed) {
  await page.$eval('#call', (input) => { input.value = ''; });
  await page.type('#call', typed);
  await page.keyboard.press('Enter');
  await settled(page);
  return shown(page);
}

// The WCAG 2.1 A and AA rules that the page in its present state breaks: "rule: target" each.
async function accessibilityFaults(page) {
  if (!await page.evaluate(() => Boolean(window.axe))) await page.addScriptTag({ content: AXE });
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
  }));
  return result.violations.flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(' ')}`));
}

// A copy of the site's page named `name`, with its QSL address replaced by `qsl` (none when
// empty): the page reads the files beside it whatever its name.
function pageCopy(name, qsl) {
  const html = readFileSync(join(site, 'szukaj.html'), 'utf8')
    .replace(/<meta name="qsl" content="[^"]*">/, `<meta name="qsl" content="${qsl}">`);
  writeFileSync(join(site, name), html);
  return server.url + name;
}

before(async () => {
  const generated = withPrefixes(execFileSync(process.env.ADIF_GENERATOR, ['100000'],
    { maxBuffer: 1 << 30 }).toString('latin1'));
  site = makeSite(process.env.TARNWICK_CLI,
    Buffer.from(generated + ownAdif(OWN_QSOS.concat(busyQsos())), 'latin1'), { title: TITLE, qsl: QSL });
  writeFileSync(join(site, 'stan.json'), stateJson({ published: '2026-12-17T21:20:05Z', qsos: 104512, recent: RECENT }));
  rmSync(join(site, 'X.TXT'));  // a file that did not reach the server
  server = await serve(site);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (site) removeSite(site);
});

describe('search page', () => {
  test('finds every QSO of the busiest call, newest first in pages, and fetches its file and the index once', async () => {
    const page = await openPage();
    // The call with the most QSOs in S.TXT.
    const text = new TextDecoder('windows-1250').decode(readFileSync(join(site, 'S.TXT')));
    const counts = new Map();
    for (const line of text.split('\r\n')) counts.set(line.slice(22), (counts.get(line.slice(22)) || 0) + 1);
    const busiest = [...counts].sort((a, b) => b[1] - a[1])[0][0];
    await page.goto(server.url + 'szukaj.html');
    await page.waitForSelector('#fresh:not([hidden])');
    const before = server.requests.length;

    const result = await search(page, busiest);
    const expected = expectedRows(site, busiest);
    assert.ok(expected.length >= 20, `${busiest} has ${expected.length} QSOs`);
    assert.ok(result.status.startsWith(`Stacja ${busiest}: ${expected.length} QSO`), result.status);
    const rows = await allRows(page);
    assert.deepEqual(sorted(rows), sorted(expected));
    assert.deepEqual(rows.map((row) => row[0]), rows.map((row) => row[0]).sort().reverse());

    await search(page, 'SP9XYZ');
    await search(page, 'S5ZZZ');
    assert.deepEqual(server.requests.slice(before).filter((path) => path !== '/stan.json').sort(),
      ['/S.TXT', '/prefiksy.txt']);
    await page.close();
  });

  test('a file that comes in many pieces: no line lost where they meet; 100 rows a page', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    const result = await search(page, BUSY_CALL);
    assert.equal(result.rows.length, 100);
    assert.equal(await page.$eval('#shown', (span) => span.textContent), `1–100 z ${BUSY_QSOS}`);
    assert.deepEqual(sorted(await allRows(page)), sorted(expectedRows(site, BUSY_CALL)));
    assert.equal(await page.$eval('#shown', (span) => span.textContent), `${BUSY_QSOS - 99}–${BUSY_QSOS} z ${BUSY_QSOS}`);
    await page.click('#previous');
    assert.equal(await page.$eval('#shown', (span) => span.textContent), `${BUSY_QSOS - 199}–${BUSY_QSOS - 100} z ${BUSY_QSOS}`);
    await page.close();
  });

  test('a call is found with a suffix and with a prefix, newest first, bands by name', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    const result = await search(page, 'SP9XYZ');
    assert.deepEqual(result.rows.map((row) => row.slice(0, 4)), [
      ['2024-04-01', '2 m', 'FM', 'SP9XYZ/P'],
      ['2024-03-10', '6 m', 'CW', 'SV/SP9XYZ/P'],
      ['2024-03-09', '20 m', 'CW', 'DL/SP9XYZ'],
      ['2024-03-08', '70 cm', 'FT8', 'SP9XYZ'],
      ['2024-03-06', '40 m', 'CW', 'SP9XYZ'],
      ['2024-03-05', '20 m', 'SSB', 'SP9XYZ'],
    ]);
    assert.deepEqual(result.variants, ['SP9XYZ/P', 'SV/SP9XYZ/P', 'DL/SP9XYZ']);
    assert.equal(result.status, 'Stacja SP9XYZ: 6 QSO, w tym 3 jako SP9XYZ/P, SV/SP9XYZ/P, DL/SP9XYZ.');
    assert.equal(await page.$eval('#results tr:nth-child(4) td:nth-child(2)', (td) => td.title), '07');
    // Bands by modes: a column per band, a row per mode, the number of QSOs where worked.
    const grid = await page.$$eval('#grid tr', (rows) => rows.map((tr) =>
      [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(grid, [
      ['Emisja \\ pasmo', '40 m', '20 m', '6 m', '2 m', '70 cm'],
      ['CW', '1', '1', '1', '', ''],
      ['SSB', '', '1', '', '', ''],
      ['FM', '', '', '', '1', ''],
      ['FT8', '', '', '', '', '1'],
    ]);

    assert.deepEqual((await search(page, 'DD5PX')).rows.map((row) => row.slice(0, 4)),
      [['2024-01-02', '20 m', 'SSB', 'OZ/DD5PX']]);
    assert.deepEqual((await search(page, 'df2et')).rows.map((row) => row.slice(0, 4)), [
      ['2023-08-15', '40 m', 'CW', 'HB0/DF2ET/P'],
      ['2022-01-01', '80 m', 'CW', 'DF2ET'],
    ]);
    // FT4 and C4FM written as sub-modes of MFSK and DIGITALVOICE show as such; MFSK without
    // one as the group.
    assert.deepEqual((await search(page, 'JA1QFTX')).rows.map((row) => row.slice(0, 3)), [
      ['2024-03-15', '17 m', 'MFS'],
      ['2024-03-14', '2 m', 'C4F'],
      ['2024-03-13', '17 m', 'FT8'],
      ['2024-03-12', '17 m', 'FT4'],
    ]);
    assert.deepEqual(await page.$$eval('#grid tr', (rows) => rows.map((tr) =>
      [...tr.cells].map((c) => c.textContent))), [
      ['Emisja \\ pasmo', '17 m', '2 m'],
      ['C4F', '', '1'],
      ['FT4', '1', ''],
      ['FT8', '1', ''],
      ['MFS', '1', ''],
    ]);
    // A form typed with "/" finds that form and its suffixes only.
    assert.deepEqual((await search(page, 'DL/SP9XYZ')).rows.map((row) => row[3]), ['DL/SP9XYZ']);
    assert.deepEqual((await search(page, 'SP9XYZ/P')).rows.map((row) => row[3]), ['SP9XYZ/P']);
    await page.close();
  });

  test('prefixed forms in a generated log: every one of the call with the most', async () => {
    const page = await openPage();
    const index = readFileSync(join(site, 'prefiksy.txt'), 'latin1').split('\r\n').filter(Boolean);
    assert.ok(index.length > 1000, `${index.length} lines in the index`);
    const counts = new Map();
    for (const line of index) counts.set(baseCall(line.slice(22)), (counts.get(baseCall(line.slice(22))) || 0) + 1);
    const [call] = [...counts].sort((a, b) => b[1] - a[1])[0];
    await page.goto(server.url + 'szukaj.html?call=' + call);
    await settled(page);
    const rows = await allRows(page);
    assert.deepEqual(sorted(rows), sorted(expectedRows(site, call)));
    assert.ok(rows.some((row) => row[3].startsWith('HB0/') || row[3].startsWith('OZ/')), String(rows));
    await page.close();
  });

  test('beside the TXT files of an older upload (no index, no stan.json) it searches as before', async () => {
    server.missing.add('/prefiksy.txt').add('/stan.json');
    try {
      const page = await openPage();
      await page.goto(server.url + 'szukaj.html');
      const result = await search(page, 'SP9XYZ');
      assert.deepEqual(result.rows.map((row) => row[3]), ['SP9XYZ/P', 'SV/SP9XYZ/P', 'SP9XYZ', 'SP9XYZ', 'SP9XYZ']);
      assert.equal((await search(page, 'DD5PX')).status, 'Stacji DD5PX nie ma w logu.');
      assert.deepEqual(await page.$eval('#fresh', (p) => p.hidden), true);
      assert.deepEqual(await page.$eval('#recent-box', (box) => box.hidden), true);
      await page.close();
    } finally {
      server.missing.clear();
    }
  });

  test('where the server forbids workers, the page searches by itself', async () => {
    const html = readFileSync(join(site, 'szukaj.html'), 'utf8').replace('<meta charset="utf-8">',
      '<meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="worker-src \'none\'">');
    writeFileSync(join(site, 'no-worker.html'), html);
    const page = await openPage();
    await page.goto(server.url + 'no-worker.html');
    const result = await search(page, 'SP9XYZ');
    assert.deepEqual(result.rows.map((row) => row[3]), ['SP9XYZ/P', 'SV/SP9XYZ/P', 'DL/SP9XYZ', 'SP9XYZ', 'SP9XYZ', 'SP9XYZ']);
    assert.equal((await search(page, BUSY_CALL)).status, `Stacja ${BUSY_CALL}: ${BUSY_QSOS} QSO.`);
    assert.equal(await page.evaluate(() => performance.getEntriesByName(new URL('9.TXT', location.href).href).length), 1);
    await page.close();
  });

  test('each column sorts by a click or by Enter, its header saying how', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html?call=SP9XYZ');
    await settled(page);
    const state = () => page.evaluate(() => ({
      sort: [...document.querySelectorAll('#qsos thead th')].map((th) => th.getAttribute('aria-sort')),
      rows: [...document.querySelectorAll('#results tr')].map((tr) => tr.cells[1].textContent + ' ' + tr.cells[3].textContent),
    }));
    assert.deepEqual((await state()).sort, ['descending', null, null, null, null]);

    await page.focus('#qsos th:nth-child(2) button');
    await page.keyboard.press('Enter');
    assert.deepEqual(await state(), {
      sort: [null, 'ascending', null, null, null],
      rows: ['40 m SP9XYZ', '20 m SP9XYZ', '20 m DL/SP9XYZ', '6 m SV/SP9XYZ/P', '2 m SP9XYZ/P', '70 cm SP9XYZ'],
    });
    await page.keyboard.press('Enter');
    assert.deepEqual((await state()).sort, [null, 'descending', null, null, null]);
    assert.deepEqual((await state()).rows[0], '70 cm SP9XYZ');

    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');  // the call column
    assert.deepEqual(await state(), {
      sort: [null, null, null, 'ascending', null],
      rows: ['20 m DL/SP9XYZ', '20 m SP9XYZ', '40 m SP9XYZ', '70 cm SP9XYZ', '2 m SP9XYZ/P', '6 m SV/SP9XYZ/P'],
    });
    await page.click('#qsos th:nth-child(1) button');
    assert.deepEqual((await state()).sort, ['descending', null, null, null, null]);
    assert.equal((await state()).rows[0], '2 m SP9XYZ/P');
    await page.close();
  });

  test('a call in a digit file, one with Polish letters, lower case and blanks', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    const digit = await search(page, '9A1AA');
    assert.deepEqual(digit.rows.map((row) => row.slice(0, 4)), [
      ['2024-03-11', '23 cm', 'CW', '9A1AA'],
      ['2024-03-10', '15 m', 'RTY', '9A1AA'],
    ]);
    assert.deepEqual((await search(page, 'SP9ŁÓD')).rows.map((row) => row.slice(0, 4)),
      [['2024-03-12', '80 m', 'SSB', 'SP9ŁÓD']]);

    const typed = await search(page, '  sp9xyz/p ');
    assert.deepEqual(typed.rows.map((row) => row[3]), ['SP9XYZ/P']);
    assert.equal(typed.address, '?call=SP9XYZ%2FP');
    await page.close();
  });

  test('QSL links: the template filled in URL-encoded, a message offered when not in the log', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    await search(page, 'SP9ŁÓD');
    assert.deepEqual(await page.$$eval('#results a', (links) => links.map((a) => [a.textContent, a.href])), [
      ['QSL', 'mailto:sp9xyz@example.com?subject=QSL%20SP9%C5%81%C3%93D&body=2024-03-12%2080%20m%20SSB'],
    ]);
    await search(page, 'DL/SP9XYZ');
    assert.equal(await page.$eval('#results a', (a) => a.href),
      'mailto:sp9xyz@example.com?subject=QSL%20DL%2FSP9XYZ&body=2024-03-09%2020%20m%20CW');

    const none = await search(page, 'SP9ZZZ');
    assert.equal(none.contact, 'Nie ma Cię w logu? Napisz');
    assert.equal(await page.$eval('#contact a', (a) => a.href),
      'mailto:sp9xyz@example.com?subject=QSL%20SP9ZZZ&body=%20%20');
    assert.equal((await search(page, 'SP9XYZ')).contact, null);

    // An https: form; a page without an address, or with one of another scheme, has no links.
    await page.goto(pageCopy('https.html', 'https://qsl.example.com/?call={CALL}&amp;band={BAND}'));
    await search(page, 'SP9XYZ/P');
    assert.equal(await page.$eval('#results a', (a) => a.href), 'https://qsl.example.com/?call=SP9XYZ%2FP&band=2%20m');
    for (const qsl of ['', 'javascript:alert(1)', 'http://qsl.example.com/{CALL}', 'data:text/html,x']) {
      await page.goto(pageCopy('other.html', qsl));
      const result = await search(page, 'SP9XYZ');
      assert.equal(result.rows[0].length, 4, qsl);
      assert.equal(await page.$eval('#h-qsl', (th) => th.hidden), true, qsl);
      assert.equal(await page.$$eval('a', (links) => links.filter((a) => !a.closest('#recent')).length), 0, qsl);
      assert.equal((await search(page, 'SP9ZZZ')).contact, null, qsl);
    }
    await page.close();
  });

  test('what is not there gets a sentence of its own', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    assert.equal((await shown(page)).status, 'Wpisz znak stacji i naciśnij Enter.');
    const cases = [
      ['SP9ZZZ', 'Stacji SP9ZZZ nie ma w logu.', false],
      ['/P', 'Znak stacji zaczyna się literą A–Z lub cyfrą 0–9.', true],
      ['ŁÓD', 'Znak stacji zaczyna się literą A–Z lub cyfrą 0–9.', true],
      ['XE1ABC', 'Nie udało się wczytać pliku X.TXT (odpowiedź serwera: 404). Pliki *.TXT ' +
        'muszą leżeć obok tej strony.', true],
    ];
    for (const [typed, status, bad] of cases) {
      const result = await search(page, typed);
      assert.deepEqual([result.status, result.bad, result.rows], [status, bad, []], typed);
    }
    await page.$eval('#call', (input) => { input.value = '   '; });
    await page.click('#go');
    assert.equal((await shown(page)).status, 'Wpisz znak stacji.');

    await page.setOfflineMode(true);
    const offline = await search(page, 'KL7AA');
    assert.deepEqual([offline.status, offline.bad],
      ['Nie udało się wczytać pliku K.TXT: brak połączenia z serwerem.', true]);
    await page.setOfflineMode(false);
    assert.equal((await search(page, 'KL7AA')).status, 'Stacji KL7AA nie ma w logu.');
    await page.close();
  });

  test('the address searches on load and follows each search', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html?call=9a1aa');
    await settled(page);
    let result = await shown(page);
    assert.equal(result.rows.length, 2);
    assert.equal(result.input, '9A1AA');
    assert.equal(await page.title(), '9A1AA – ' + TITLE);

    result = await search(page, 'SP9XYZ');
    assert.equal(result.address, '?call=SP9XYZ');
    await page.goBack();
    await settled(page);
    result = await shown(page);
    assert.deepEqual([result.input, result.rows.length], ['9A1AA', 2]);
    await page.close();
  });

  test('the title is text; the language is the browser\'s first one that the page has, or ?lang=', async () => {
    const page = await openPage(['en-GB', 'en', 'pl']);
    await page.goto(server.url + 'szukaj.html');
    assert.equal(await page.$eval('#title', (h1) => h1.textContent), TITLE);
    assert.equal(await page.$eval('html', (html) => html.lang), 'en');
    assert.equal(await page.$eval('label[for=call]', (label) => label.textContent), 'Call sign');
    assert.equal((await search(page, 'SP9XYZ')).status, 'SP9XYZ: 6 QSOs, 3 of them as SP9XYZ/P, SV/SP9XYZ/P, DL/SP9XYZ.');
    assert.equal((await search(page, '9A1AA')).status, '9A1AA: 2 QSOs.');
    assert.equal((await search(page, 'DD5PX')).status, 'DD5PX: 1 QSO, 1 of them as OZ/DD5PX.');
    assert.equal((await search(page, 'SP9ZZZ')).status, 'SP9ZZZ is not in the log.');

    const cases = [[['fr-CA', 'de'], '', 'fr', 'Indicatif'], [['ja', 'de-AT'], '', 'de', 'Rufzeichen'],
      [['ja'], '', 'en', 'Call sign'], [['pl'], 'uk', 'uk', 'Позивний'], [['pl'], 'xx', 'pl', 'Znak stacji']];
    for (const [languages, asked, lang, label] of cases) {
      const other = await openPage(languages);
      await other.goto(server.url + 'szukaj.html' + (asked ? '?lang=' + asked : ''));
      assert.deepEqual(await other.evaluate(() => [document.documentElement.lang,
        document.querySelector('label[for=call]').textContent]), [lang, label], String(languages));
      await other.close();
    }
    // ?lang= stays in the address through a search.
    const german = await openPage();
    await german.goto(server.url + 'szukaj.html?lang=de');
    assert.equal((await search(german, 'SP9XYZ')).address, '?lang=de&call=SP9XYZ');
    await german.close();
    await page.close();
  });

  test('every language has every text, with the same values in it', () => {
    const html = readFileSync(join(site, 'szukaj.html'), 'utf8');
    const texts = JSON.parse(html.match(/<script type="application\/json" id="texts">([^]*?)<\/script>/)[1]);
    assert.deepEqual(Object.keys(texts), LANGUAGES);
    const names = (value) => typeof value === 'string' ? [...value.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort() : null;
    const forms = (value) => typeof value === 'string' ? [value] : Object.values(value);
    for (const [key, polish] of Object.entries(texts.pl)) {
      for (const lang of LANGUAGES) {
        const value = texts[lang][key];
        assert.ok(value !== undefined, `${lang} has no ${key}`);
        if (typeof value === 'object') assert.ok('other' in value, `${lang}.${key} has no "other" form`);
        for (const form of forms(value)) {
          assert.ok(form.trim() !== '' || key === 'decimal', `${lang}.${key} is empty`);
          assert.deepEqual(names(form), names(forms(polish)[0]), `${lang}.${key}: ${form}`);
        }
      }
    }
    for (const lang of LANGUAGES) assert.deepEqual(Object.keys(texts[lang]), Object.keys(texts.pl), lang);
  });

  test('the log\'s freshness and its latest QSOs from stan.json', async () => {
    const page = await openPage();
    await page.emulateTimezone('UTC');
    await page.goto(server.url + 'szukaj.html');
    await page.waitForSelector('#fresh:not([hidden])');
    assert.equal(await page.$eval('#fresh', (p) => p.textContent),
      'Log z dnia 17 grudnia 2026 21:20, 104512 QSO, ostatnia łączność 2024-03-20.');
    const recent = await page.$$eval('#recent li', (items) => items.map((li) => li.textContent));
    assert.equal(await page.$eval('#recent-title', (h2) => h2.textContent), 'Ostatnie łączności');
    assert.equal(recent.length, 20);
    assert.deepEqual(recent.slice(0, 3), ['2024-03-20 40 m FT8 SP9ŁÓD', '2024-03-19 70 cm FM SP8AB18',
      '2024-03-18 2 m CW SP7AB17']);
    // A call in the list searches for it.
    await page.click('#recent li:first-child a');
    await settled(page);
    assert.deepEqual((await shown(page)).address, '?call=SP9%C5%81%C3%93D');
    await page.close();
  });

  test('stan.json changing under an open page: asked for conditionally, the files read anew', async () => {
    // A small site of its own, whose files change.
    const live = makeSite(process.env.TARNWICK_CLI, Buffer.from(ownAdif(OWN_QSOS), 'latin1'));
    const liveServer = await serve(live);
    try {
      writeFileSync(join(live, 'stan.json'), stateJson({ published: '2026-12-17T21:20:05Z', qsos: 13, recent: [] }));
      const page = await openPage(['pl'], () => { window.tarnwickPollSeconds = 0.2; });
      await page.emulateTimezone('UTC');
      await page.goto(liveServer.url + 'szukaj.html?call=DF2ET');
      await settled(page);
      assert.equal((await shown(page)).rows.length, 2);
      assert.equal(await page.$eval('#fresh', (p) => p.textContent), 'Log z dnia 17 grudnia 2026 21:20, 13 QSO.');
      // Unchanged: asked for again with its ETag, answered 304, nothing read anew.
      const asked = () => liveServer.requests.filter((path) => path === '/stan.json').length;
      while (asked() < 3) await new Promise((resolve) => setTimeout(resolve, 50));
      const again = liveServer.headers.filter((h, i) => liveServer.requests[i] === '/stan.json').slice(1);
      assert.ok(again.every((h) => /^"\d+-[\d.]+"$/.test(h['if-none-match'])), JSON.stringify(again));
      const files = () => liveServer.requests.filter((path) => /\.txt$/i.test(path)).sort();
      assert.deepEqual(files(), ['/D.TXT', '/prefiksy.txt']);

      // The log published again with one more QSO of DF2ET, seen in the shown result.
      writeFileSync(join(live, 'log.adi'), ownAdif(OWN_QSOS.concat([['DF2ET', '20241224', '2M', 'FM']])));
      execFileSync(process.env.TARNWICK_CLI, ['log', 'log.adi'], { cwd: live, stdio: 'ignore' });
      execFileSync(process.env.TARNWICK_CLI, ['split', 'LOG.LOG'], { cwd: live, stdio: 'ignore' });
      writeFileSync(join(live, 'stan.json'), stateJson({ published: '2026-12-17T22:00:00Z', qsos: 14,
        recent: [{ date: '2024-12-24', band: '2', mode: 'FM', call: 'DF2ET' }] }));
      await page.waitForFunction(() => document.querySelectorAll('#results tr').length === 3);
      const result = await shown(page);
      assert.deepEqual(result.rows[0].slice(0, 4), ['2024-12-24', '2 m', 'FM', 'DF2ET']);
      assert.equal(result.status, 'Stacja DF2ET: 3 QSO, w tym 1 jako HB0/DF2ET/P.');
      assert.equal(await page.$eval('#fresh', (p) => p.textContent),
        'Log z dnia 17 grudnia 2026 22:00, 14 QSO, ostatnia łączność 2024-12-24.');
      assert.deepEqual(await page.$$eval('#recent li', (items) => items.map((li) => li.textContent)), ['2024-12-24 2 m FM DF2ET']);
      assert.deepEqual(files(), ['/D.TXT', '/D.TXT', '/prefiksy.txt', '/prefiksy.txt']);
      await page.close();

      // Without stan.json it is asked for once only.
      rmSync(join(live, 'stan.json'));
      const before = liveServer.requests.length;
      const older = await openPage(['pl'], () => { window.tarnwickPollSeconds = 0.1; });
      await older.goto(liveServer.url + 'szukaj.html');
      while (!liveServer.requests.slice(before).includes('/stan.json')) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      await new Promise((resolve) => setTimeout(resolve, 600));
      assert.deepEqual(liveServer.requests.slice(before), ['/szukaj.html', '/stan.json']);
      await older.close();
    } finally {
      await liveServer.close();
      removeSite(live);
    }
  });

  test('embedded: no title, no margin, a transparent page, its height posted to the parent', async () => {
    writeFileSync(join(site, 'parent.html'), '<!DOCTYPE html><html lang="en"><title>Station</title>' +
      '<body style="margin: 0; background: #fc0"><iframe id="log" title="Log" style="width: 100%; border: 0"' +
      ' src="szukaj.html?embed=1"></iframe><script>window.heights = [];' +
      'addEventListener("message", (e) => { if (e.data && e.data.type === "tarnwick-search-height") {' +
      'heights.push(e.data.height); document.getElementById("log").style.height = e.data.height + "px"; } });' +
      '</script></body></html>');
    const page = await openPage();
    await page.goto(server.url + 'parent.html');
    await page.waitForFunction(() => window.heights.length > 0);
    const frame = page.frames().find((f) => f.url().includes('embed=1'));
    const style = await frame.evaluate(() => ({
      title: getComputedStyle(document.getElementById('title')).display,
      margin: getComputedStyle(document.body).padding + ' ' + getComputedStyle(document.body).margin,
      background: [getComputedStyle(document.documentElement).backgroundColor, getComputedStyle(document.body).backgroundColor],
      height: Math.ceil(document.getElementById('page').getBoundingClientRect().height),
    }));
    assert.deepEqual(style, { title: 'none', margin: '0px 0px', background: ['rgba(0, 0, 0, 0)', 'rgba(0, 0, 0, 0)'],
      height: (await page.evaluate(() => window.heights)).at(-1) });

    await frame.type('#call', 'SP9XYZ');
    await frame.$eval('#search', (form) => form.requestSubmit());
    await settled(frame);
    await page.waitForFunction(() => window.heights.at(-1) > 300);
    const [posted, own, frameHeight] = await Promise.all([page.evaluate(() => window.heights.at(-1)),
      frame.evaluate(() => Math.ceil(document.getElementById('page').getBoundingClientRect().height)),
      page.$eval('#log', (iframe) => iframe.getBoundingClientRect().height)]);
    assert.deepEqual([posted, frameHeight], [own, own]);
    assert.equal(await frame.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), true);
    await page.close();
  });

  test('opened from a disk, the page says it needs a web server', async () => {
    const page = await openPage();
    await page.goto('file://' + join(site, 'szukaj.html') + '?call=SP9XYZ');
    const result = await shown(page);
    assert.match(result.status, /file:\/\//);
    assert.deepEqual(result.rows, []);
    await page.close();
  });

  test('no WCAG 2.1 A or AA fault in any state', async () => {
    const faults = [];
    const check = async (page, state) => faults.push(...(await accessibilityFaults(page)).map((f) => `${state}: ${f}`));
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    await page.waitForSelector('#fresh:not([hidden])');
    await check(page, 'empty');
    await search(page, 'SP9XYZ');
    await check(page, 'found');
    await search(page, BUSY_CALL);
    await check(page, 'found in pages');
    await search(page, 'SP9ZZZ');
    await check(page, 'not found');
    await search(page, 'XE1ABC');
    await check(page, 'missing file');
    await page.setOfflineMode(true);
    await search(page, 'KL7AA');
    await check(page, 'no connection');
    await page.setOfflineMode(false);
    for (const scheme of ['dark', 'light']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await page.goto(server.url + 'szukaj.html?call=SP9XYZ');
      await settled(page);
      await check(page, scheme);
      await search(page, 'XE1ABC');
      await check(page, scheme + ', missing file');
    }
    await page.goto(server.url + 'szukaj.html?embed=1&call=SP9XYZ');
    await settled(page);
    await check(page, 'embedded');
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
    await page.goto(server.url + 'szukaj.html?call=' + BUSY_CALL);
    await settled(page);
    await check(page, 'phone');
    for (const lang of LANGUAGES) {
      await page.goto(server.url + `szukaj.html?lang=${lang}&call=SP9XYZ`);
      await settled(page);
      await check(page, lang);
      await search(page, 'SP9ZZZ');
      await check(page, lang + ', not found');
    }
    await page.close();
    assert.deepEqual(faults, []);
  });

  test('screenshots', { skip: !process.env.SEARCH_PAGE_SHOTS }, async () => {
    const page = await openPage();
    const shots = process.env.SEARCH_PAGE_SHOTS;
    for (const [name, width, height, scheme] of [['phone', 390, 844, 'light'], ['desktop', 1280, 800, 'light'],
      ['dark', 1280, 800, 'dark']]) {
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      for (const [what, call] of [['found', 'SP9XYZ'], ['not-found', 'SP9ZZZ']]) {
        await page.goto(server.url + 'szukaj.html?call=' + call);
        await settled(page);
        await page.screenshot({ path: join(shots, `${what}-${name}.png`), fullPage: true });
      }
    }
    await page.setViewport({ width: 1000, height: 900, deviceScaleFactor: 1 });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    writeFileSync(join(site, 'station.html'), '<!DOCTYPE html><html lang="en"><title>SP9XYZ</title>' +
      '<body style="margin: 0; font: 16px sans-serif; background: #f3ead8"><header style="background: #234; color: #fff; padding: 1rem 2rem">' +
      '<b>SP9XYZ</b> – our station</header><div style="padding: 1rem 2rem"><h2>Search the log</h2>' +
      '<iframe id="log" title="Log" style="width: 100%; border: 0" src="szukaj.html?embed=1&call=SP9XYZ"></iframe>' +
      '<p>73!</p></div><script>addEventListener("message", (e) => { if (e.data && e.data.type === "tarnwick-search-height")' +
      ' document.getElementById("log").style.height = e.data.height + "px"; });</script></body></html>');
    await page.goto(server.url + 'station.html');
    await page.waitForFunction(() => document.getElementById('log').getBoundingClientRect().height > 0);
    await settled(page.frames().find((f) => f.url().includes('embed=1')));
    await page.waitForFunction(() => document.getElementById('log').getBoundingClientRect().height > 600);
    await page.screenshot({ path: join(shots, 'embedded.png'), fullPage: true });
    await page.close();
  });

  test('no error in the console but the missing files, the connection cut and the worker refused on purpose', () => {
    assert.deepEqual(consoleErrors.filter((text) => !text.includes('404') &&
      !text.includes('ERR_INTERNET_DISCONNECTED') && !text.includes('Content Security Policy')), []);
  });
});
