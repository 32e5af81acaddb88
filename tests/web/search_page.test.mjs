// The search page in headless chromium, served over HTTP beside the TXT files that tarnwick-cli
// makes of a generated log and a few QSOs of our own. What the page shows is compared with what
// the TXT files hold, read here line by line.
//
//   TARNWICK_CLI=build/bin/tarnwick-cli ADIF_GENERATOR=build/bin/adif_generator \
//     node --test tests/web/search_page.test.mjs
// SEARCH_PAGE_SHOTS=FOLDER also saves screenshots of a found and a not-found search there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, makeSite, removeSite, serve } from './site.mjs';

const TITLE = 'Log SP9XYZ <b>&</b> "zawody"';

// Our own QSOs: a call with a suffix and one that only begins like it, a prefixed call, a call
// in a digit file, a call with Polish letters (Windows-1250 bytes in the files).
const OWN_QSOS = [
  ['SP9XYZ', '20240305', '20M', 'SSB'],
  ['SP9XYZ/P', '20240401', '2M', 'FM'],
  ['sp9xyz', '20240306', '40M', 'CW'],
  ['SP9XYZA', '20240307', '20M', 'SSB'],
  ['SP9XYZ', '20240308', '70CM', 'FT8'],
  ['DL/SP9XYZ', '20240309', '20M', 'CW'],
  ['9A1AA', '20240310', '15M', 'RTTY'],
  ['9A1AA', '20240311', '23CM', 'CW'],
  ['SP9\xa3\xd3D', '20240312', '80M', 'SSB'],
];

// A call worked more often than any other: 9.TXT is mostly its lines, so that every piece in
// which the page gets that file cuts one of them.
const BUSY_CALL = '9A9ZZ';
const BUSY_QSOS = 3000;

function ownAdif() {
  const field = (name, value) => `<${name}:${Buffer.byteLength(value, 'latin1')}>${value} `;
  const busy = Array.from({ length: BUSY_QSOS }, (_, i) =>
    [BUSY_CALL, String(20000101 + (i % 28)), ['20M', '40M', '6M'][i % 3], ['CW', 'SSB'][i % 2]]);
  return OWN_QSOS.concat(busy).map(([call, date, band, mode]) =>
    field('CALL', call) + field('QSO_DATE', date) + field('BAND', band) + field('MODE', mode) +
    '<EOR>\r\n').join('');
}

// What the TXT file of the call's initial holds for it: [date, band, mode, call] per QSO.
function expectedRows(site, call) {
  const text = new TextDecoder('windows-1250').decode(readFileSync(join(site, `${call[0]}.TXT`)));
  return text.split('\r\n')
    .map((line) => [line.slice(0, 12).trim(), line.slice(12, 15).trim(), line.slice(15, 20).trim(),
      line.slice(22)])
    .filter((row) => row[3] === call || row[3].startsWith(call + '/'));
}

let site, server, browser;
const consoleErrors = [];

// A page in Polish (or the languages given) with its console watched.
async function openPage(languages = ['pl-PL', 'pl']) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((langs) => {
    Object.defineProperty(navigator, 'languages', { get: () => langs });
    Object.defineProperty(navigator, 'language', { get: () => langs[0] });
  }, languages);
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
    address: location.search,
    input: document.getElementById('call').value,
  }));
}

async function search(page, typed) {
  await page.$eval('#call', (input) => { input.value = ''; });
  await page.type('#call', typed);
  await page.keyboard.press('Enter');
  await settled(page);
  return shown(page);
}

before(async () => {
  const generated = execFileSync(process.env.ADIF_GENERATOR, ['100000'], { maxBuffer: 1 << 30 });
  site = makeSite(process.env.TARNWICK_CLI, Buffer.concat([generated, Buffer.from(ownAdif(), 'latin1')]), TITLE);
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
  test('finds every QSO of the busiest call in the file order, and fetches that file once', async () => {
    const page = await openPage();
    // The call with the most QSOs in S.TXT.
    const text = new TextDecoder('windows-1250').decode(readFileSync(join(site, 'S.TXT')));
    const counts = new Map();
    for (const line of text.split('\r\n')) counts.set(line.slice(22), (counts.get(line.slice(22)) || 0) + 1);
    const busiest = [...counts].sort((a, b) => b[1] - a[1])[0][0];
    await page.goto(server.url + 'szukaj.html');
    const before = server.requests.length;

    const result = await search(page, busiest);
    const expected = expectedRows(site, busiest);
    assert.ok(expected.length >= 20, `${busiest} has ${expected.length} QSOs`);
    assert.deepEqual(result.rows, expected);
    assert.equal(result.status.startsWith(`Stacja ${busiest}: ${expected.length} QSO`), true, result.status);

    await search(page, 'SP9XYZ');
    await search(page, 'S5ZZZ');
    assert.deepEqual(server.requests.slice(before), ['/S.TXT']);
    await page.close();
  });

  test('a file that comes in many pieces: no line lost where they meet', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    const result = await search(page, BUSY_CALL);
    assert.equal(result.rows.length, BUSY_QSOS);
    assert.deepEqual(result.rows, expectedRows(site, BUSY_CALL));
    await page.close();
  });

  test('calls with a suffix are shown and marked; a longer call, a prefixed one are not', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    const result = await search(page, 'SP9XYZ');
    assert.deepEqual(result.rows, [
      ['2024-03-05', '20', 'SSB', 'SP9XYZ'],
      ['2024-04-01', '2', 'FM', 'SP9XYZ/P'],
      ['2024-03-06', '40', 'CW', 'SP9XYZ'],
      ['2024-03-08', '07', 'FT8', 'SP9XYZ'],
    ]);
    assert.deepEqual(result.variants, ['SP9XYZ/P']);
    assert.equal(result.status, 'Stacja SP9XYZ: 4 QSO, w tym 1 jako SP9XYZ/P.');
    assert.equal(await page.$eval('#results tr:nth-child(4) td:nth-child(2)', (td) => td.title), '70 cm');
    // Bands by modes: a column per band, a row per mode, a mark where worked.
    const grid = await page.$$eval('#grid tr', (rows) => rows.map((tr) =>
      [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(grid, [
      ['', '40 m', '20 m', '2 m', '70 cm'],
      ['CW', '✓', '', '', ''],
      ['SSB', '', '✓', '', ''],
      ['FM', '', '', '✓', ''],
      ['FT8', '', '', '', '✓'],
    ]);

    assert.deepEqual((await search(page, 'DL/SP9XYZ')).rows, [['2024-03-09', '20', 'CW', 'DL/SP9XYZ']]);
    assert.deepEqual((await search(page, 'SP9XYZ/P')).rows, [['2024-04-01', '2', 'FM', 'SP9XYZ/P']]);
    await page.close();
  });

  test('a call in a digit file, one with Polish letters, lower case and blanks', async () => {
    const page = await openPage();
    await page.goto(server.url + 'szukaj.html');
    const digit = await search(page, '9A1AA');
    assert.deepEqual(digit.rows, [
      ['2024-03-10', '15', 'RTY', '9A1AA'],
      ['2024-03-11', '02', 'CW', '9A1AA'],
    ]);
    assert.deepEqual((await search(page, 'SP9ŁÓD')).rows, [['2024-03-12', '80', 'SSB', 'SP9ŁÓD']]);

    const typed = await search(page, '  sp9xyz/p ');
    assert.deepEqual(typed.rows, [['2024-04-01', '2', 'FM', 'SP9XYZ/P']]);
    assert.equal(typed.address, '?call=SP9XYZ%2FP');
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

  test('the title is text, and the page speaks English when the browser prefers it', async () => {
    const page = await openPage(['en-GB', 'en', 'pl']);
    await page.goto(server.url + 'szukaj.html');
    assert.equal(await page.$eval('#title', (h1) => h1.textContent), TITLE);
    assert.equal(await page.$eval('html', (html) => html.lang), 'en');
    assert.equal(await page.$eval('label[for=call]', (label) => label.textContent), 'Call sign');
    assert.equal((await search(page, 'SP9XYZ')).status, 'SP9XYZ: 4 QSOs, 1 of them as SP9XYZ/P.');
    assert.equal((await search(page, 'SP9ZZZ')).status, 'SP9ZZZ is not in the log.');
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

  test('screenshots', { skip: !process.env.SEARCH_PAGE_SHOTS }, async () => {
    const page = await openPage();
    for (const [name, width, height] of [['phone', 390, 844], ['desktop', 1280, 800]]) {
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      for (const [what, call] of [['found', 'SP9XYZ'], ['not-found', 'SP9ZZZ']]) {
        await page.goto(server.url + 'szukaj.html?call=' + call);
        await settled(page);
        await page.screenshot({ path: join(process.env.SEARCH_PAGE_SHOTS, `${what}-${name}.png`) });
      }
    }
    await page.close();
  });

  test('no error in the console but the missing file', () => {
    assert.deepEqual(consoleErrors.filter((text) => !text.includes('404')), []);
  });
});
