// The browser edition in Debian's headless Chromium: what it plays for "hej back" is heard on
// a private PulseAudio null sink and compared sample for sample with the desktop's own
// rendering; then the first visit's requests, the paper, the highlight, the word said to a
// screen reader, clearing, Shift+Enter, the focus return, a new build replacing the old, a
// reload with the network cut and the lossless fallback. Run by tests/web/run-browser-test
// (CTest: web-browser) and by bench/web/run, which reads the figures it prints last.
//   node browser.test.mjs SITE_URL SERVER_LOG HEJ_BACK.wav A.wav RECORDING.raw PROFILE_DIR
// LJUDORA_WEB_CUTS: how many clears, stops and pauses to listen to for clicks (9).
// LJUDORA_WEB_SITE, LJUDORA_WEB_CLIPS, LJUDORA_WEB_LOSSLESS: the served copy of the site and
// the folders make-site.py builds it from (tests/web/site-server.sh's copy_site sets them).
import { execFileSync } from 'node:child_process';
import { appendFileSync, readFileSync } from 'node:fs';
import { env } from 'node:process';
import { fileURLToPath } from 'node:url';
import { strict as assert } from 'node:assert';
import { launchChromium } from './chromium.mjs';
import { compareHeard, largestStep, record, sleep, stepsAbove, wavLeft } from './heard.mjs';

const [url, serverLogPath, referencePath, referenceAPath, recordingPath, profile] =
  process.argv.slice(2);
const cuts = Number(process.env.LJUDORA_WEB_CUTS ?? 9);
const figures = {};

// Every response the server sent since the log was at `from` lines.
function sent(from = 0) {
  return readFileSync(serverLogPath, 'utf8').split('\n').filter(Boolean).slice(from)
    .map((line) => JSON.parse(line));
}
// What a screen reader is given of a live region: Chromium's accessibility tree, not the DOM.
async function liveRegion(page, selector) {
  const cdp = await page.createCDPSession();
  try {
    const { root } = await cdp.send('DOM.getDocument');
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { node } = await cdp.send('DOM.describeNode', { nodeId });
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const region = nodes.find((n) => n.backendDOMNodeId === node.backendNodeId);
    const property = (name) => region?.properties?.find((p) => p.name === name)?.value.value;
    const text = (region?.childIds ?? [])
      .map((id) => nodes.find((n) => n.nodeId === id)?.name?.value ?? '').join('');
    return { live: property('live'), text, ignored: region?.ignored ?? true };
  } finally {
    await cdp.detach();
  }
}
const stopped = (page) => page.waitForFunction(
  () => document.querySelector('#status').textContent === 'Stoppad', { timeout: 10000 });

const browser = await launchChromium({ profile });
let failed = false;
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => { console.log('page error:', e.message); failed = true; });

  const loadStart = Date.now();
  await page.goto(url);
  await page.waitForSelector('html[data-ready]', { timeout: 30000 });
  figures.loadToReadyMs = Date.now() - loadStart;
  await page.evaluate(() => navigator.serviceWorker.ready);

  // --- A first visit moves every file once: the worker keeps what the page already has.
  // Chromium may ask again for its favicon, which is answered "not modified" (304) with no
  // body: only a response with the file in it counts as fetching it.
  const firstVisit = sent();
  const times = new Map();
  for (const { path, status } of firstVisit)
    if (status !== 304)
      times.set(path, (times.get(path) ?? 0) + 1);
  const twice = [...times].filter(([, n]) => n > 1).map(([path, n]) => `${path} ${n}×`);
  assert.deepEqual(twice, [], 'fetched more than once on the first visit');
  const kind = (path) => path.startsWith('/bokstäver/') ? 'clips'
    : path.startsWith('/lossless/') ? 'lossless' : path === '/reader.wasm' ? 'wasm'
    : path === '/reader.mjs' ? 'module' : 'page';
  figures.firstLoad = { requests: firstVisit.filter(({ status }) => status === 200).length,
                        bytes: 0, page: 0, module: 0, wasm: 0, clips: 0, lossless: 0 };
  for (const { path, bytes } of firstVisit) {
    figures.firstLoad.bytes += bytes;
    figures.firstLoad[kind(path)] += bytes;
  }
  const failedRequests = firstVisit.filter(({ status }) => status !== 200 && status !== 304);
  assert.deepEqual(failedRequests, []);
  assert.equal(figures.firstLoad.lossless, 0);

  // --- Chromium decodes every shipped MP3 to the samples the desktop's decoder made (the
  // lossless copy): the same length, values within half a 16-bit step.
  assert.equal(await page.evaluate(() => document.documentElement.dataset.lossless), undefined);
  const decoding = await page.evaluate(async () => {
    const context = new OfflineAudioContext(1, 1, 44100);
    const decode = async (url) =>
      (await context.decodeAudioData(await (await fetch(url)).arrayBuffer())).getChannelData(0);
    const result = { clips: 0, lengthsDiffer: [], largest: 0 };
    for (const { key, frames } of await (await fetch('clips.json')).json()) {
      const name = encodeURIComponent(key);
      const [mp3, flac] = await Promise.all([decode(`bokstäver/${name}.mp3`),
                                             decode(`lossless/${name}.flac`)]);
      ++result.clips;
      if (mp3.length !== frames || flac.length !== frames)
        result.lengthsDiffer.push(key);
      for (let i = 0; i < Math.min(mp3.length, flac.length); ++i)
        result.largest = Math.max(result.largest, Math.abs(mp3[i] - flac[i]));
    }
    return result;
  });
  figures.decoding = decoding;
  assert.equal(decoding.clips, Number(process.env.LJUDORA_CLIP_COUNT)); // all that ship
  assert.deepEqual(decoding.lengthsDiffer, []);
  assert.ok(decoding.largest <= 0.5 / 32768, `decoded MP3 differs by ${decoding.largest}`);

  // --- What is heard, against the desktop's rendering.
  const heard = await record(recordingPath, async () => {
    await page.focus('#Text1');
    await page.keyboard.type('hej back');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#Label5 mark'), { timeout: 5000 });
    figures.paperWhileSounding = await page.$eval('#Label5', (e) => e.innerHTML);
    await stopped(page);
  });
  const { length, worst, after } = compareHeard(heard, wavLeft(referencePath));
  figures.samplesCompared = length;
  figures.largestDifference = worst;
  assert.ok(worst <= 1, `heard differs from the desktop's rendering by up to ${worst}`);
  assert.ok(after <= 1, `sound after the end of the rendering: ${after}`);

  // --- The new word is said: a polite live region of its own holds the press's text.
  const said = await liveRegion(page, '#announcement');
  figures.announced = said.text;
  assert.deepEqual(said, { live: 'polite', text: 'hej back', ignored: false });

  assert.equal(await page.$eval('#Label5', (e) => e.textContent), 'hej back');
  assert.equal(await page.$eval('#Text1', (e) => e.value), '');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'Text1');

  // --- No click at a cut: "a" cleared, stopped or paused anywhere in its vowel fades out, so
  // no step between two samples is larger than the clip's own largest.
  const cutHeard = await record(`${recordingPath}.cuts`, async () => {
    for (let i = 0; i < cuts; ++i) {
      await page.keyboard.type('a');
      await page.keyboard.press('Enter');
      await sleep(60 + Math.random() * 340);
      await page.click(['#Command1', '#stop', '#playPause'][i % 3]);
      if (i % 3 === 2)
        await page.click('#stop'); // after the pause: what is left counts as played
      await stopped(page);
      await page.focus('#Text1');
    }
  });
  const ownStep = largestStep(wavLeft(referenceAPath));
  figures.cuts = cuts;
  figures.largestStepAtCuts = largestStep(cutHeard);
  figures.largestStepOfClip = ownStep;
  figures.clicksAtCuts = stepsAbove(cutHeard, ownStep + 2);
  assert.ok(figures.largestStepAtCuts <= ownStep + 2,
            `a click at a cut: a step of ${figures.largestStepAtCuts}, the clip's own ${ownStep}`);
  await page.click('#Command1');
  await page.focus('#Text1');

  // --- The highlight follows the letter sounding: "back" is b, a, k (c and k are one).
  await page.evaluate(() => { // every mark the paper shows, however briefly
    window.marksSeen = new Set();
    new MutationObserver(() => {
      const m = document.querySelector('#Label5 mark');
      if (m) window.marksSeen.add(m.textContent);
    }).observe(document.querySelector('#Label5'), { childList: true, subtree: true });
  });
  await page.keyboard.type('back');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.marksSeen.size > 0, { timeout: 5000 });
  await stopped(page);
  const marks = await page.evaluate(() => [...window.marksSeen]);
  assert.deepEqual(marks.sort(), ['a', 'b', 'ck'], `marks seen: ${marks}`);
  assert.equal(await page.$eval('#Label5', (e) => e.textContent), 'back');
  assert.equal((await liveRegion(page, '#announcement')).text, 'back');

  // --- Shift+Enter reads too; "Rensa pappret" empties the paper and what is queued.
  await page.keyboard.type('sol');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Shift');
  assert.equal(await page.$eval('#Label5', (e) => e.textContent), 'backsol');
  // Enter on the volume slider reads what is in the box; on a button it clicks that button.
  await page.$eval('#Text1', (e) => { e.value = 'ja'; });
  await page.focus('#volume');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#Label5', (e) => e.textContent), 'backsolja');
  await page.$eval('#Text1', (e) => { e.value = 'nej'; });
  await page.focus('#stop');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#Label5', (e) => e.textContent), 'backsolja');
  assert.equal(await page.$eval('#Text1', (e) => e.value), 'nej');
  await page.$eval('#Text1', (e) => { e.value = ''; });
  await page.click('#Command1');
  assert.equal(await page.$eval('#Label5', (e) => e.textContent), '');
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Stoppad',
                             { timeout: 2000 });

  // --- The focus comes back to the text box within the 2000 ms tick, not before it is asked.
  await page.focus('#volume');
  const left = Date.now();
  await page.waitForFunction(() => document.activeElement.id === 'Text1', { timeout: 3000 });
  figures.focusBackMs = Date.now() - left;

  // --- A new build replaces the old one, fetching only what changed: here the style sheet
  // (and the worker, whose list of files and hashes changed with it).
  const oldCaches = await page.evaluate(() => caches.keys());
  const beforeUpdate = sent().length;
  appendFileSync(`${env.LJUDORA_WEB_SITE}/style.css`, '\n/* a new build */\n');
  const source = (path) => fileURLToPath(new URL(`../../web/${path}`, import.meta.url));
  execFileSync('/usr/bin/python3', [source('make-site.py'), env.LJUDORA_WEB_CLIPS,
                                    env.LJUDORA_WEB_LOSSLESS, env.LJUDORA_WEB_SITE,
                                    source('sw.js')]);
  await page.reload(); // the worker checks for a new version
  await page.waitForSelector('html[data-ready]', { timeout: 30000 });
  await page.waitForFunction((old) => caches.keys().then((k) => k.length === 1 && k[0] !== old),
                             { timeout: 30000, polling: 200 }, oldCaches[0]);
  await page.reload();
  await page.waitForSelector('html[data-ready]', { timeout: 30000 });
  assert.ok(await page.evaluate(async () =>
    (await (await fetch('style.css')).text()).includes('a new build')),
            'the old style sheet after the update');
  const updated = sent(beforeUpdate).filter(({ bytes }) => bytes > 0).map(({ path }) => path);
  figures.updateFetched = updated;
  assert.deepEqual(updated.sort(), ['/style.css', '/sw.js']);
  await page.focus('#Text1');

  // --- Offline: the network cut, a reload still reads a word.
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('html[data-ready]', { timeout: 30000 });
  await page.focus('#Text1');
  await page.keyboard.type('hej');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#Label5 mark'), { timeout: 5000 });
  assert.equal(await page.$eval('#Label5', (e) => e.textContent), 'hej');
  await page.close();

  // --- The lossless fallback: a browser whose MP3 "a" comes out one sample other than the
  // desktop's (here: a clip list that says so) fetches the build's FLAC copy of "a", and only
  // that, and plays the desktop's samples. A fresh context: no worker, no cache.
  const fresh = await browser.createBrowserContext();
  const other = await fresh.newPage();
  other.on('pageerror', (e) => { console.log('page error:', e.message); failed = true; });
  const listed = await (await fetch(new URL('clips.json', url))).json();
  const a = listed.find(({ key }) => key === 'a');
  ++a.frames;
  await other.setRequestInterception(true);
  other.on('request', (request) => {
    if (new URL(request.url()).pathname === '/clips.json')
      request.respond({ status: 200, contentType: 'application/json',
                        body: JSON.stringify(listed) });
    else
      request.continue();
  });
  const from = sent().length;
  await other.goto(url);
  await other.waitForSelector('html[data-ready]', { timeout: 30000 });
  assert.equal(await other.evaluate(() => document.documentElement.dataset.lossless), 'true');
  const losslessFetched = sent(from).map(({ path }) => path)
    .filter((path) => path.startsWith('/lossless/'));
  assert.deepEqual(losslessFetched, ['/lossless/a.flac']);
  const heardA = await record(`${recordingPath}.lossless`, async () => {
    await other.focus('#Text1');
    await other.keyboard.type('a');
    await other.keyboard.press('Enter');
    await other.waitForFunction(() => document.querySelector('#Label5 mark'), { timeout: 5000 });
    await stopped(other);
  });
  const fallback = compareHeard(heardA, wavLeft(referenceAPath));
  figures.losslessA = { samplesCompared: fallback.length, largestDifference: fallback.worst };
  assert.ok(fallback.worst <= 1,
            `the lossless "a" differs from the desktop's by ${fallback.worst}`);
  assert.ok(fallback.after <= 1, `sound after the lossless "a": ${fallback.after}`);
} catch (e) {
  failed = true;
  console.log(e.stack ?? e);
} finally {
  await browser.close();
}
console.log(JSON.stringify(figures));
process.exit(failed ? 1 : 0);
