// Figures of the browser edition that need many presses, run by bench/web/run (not a test):
// for each visit, "hej back" heard on the null sink against the desktop's rendering (a visit
// whose heard sound differs by more than one 16-bit step had a hole) and Enter to the first
// sample at the output over a few presses of "a" (by the audio clock's output timestamp, so
// the latency the output reports of itself is in it); then the page's JS heap after 1,000
// presses.
//   node figures.mjs SITE_URL HEJ_BACK.wav WORK_DIR
// LJUDORA_WEB_HINT: the page's latencyHint ('interactive', 'balanced', 'playback' or seconds;
// unset: the page's own). LJUDORA_WEB_OUTPUT_BUFFER: Chromium's output buffer in frames (0:
// Chromium's own choice; unset: the test's). LJUDORA_WEB_VISITS (3), LJUDORA_WEB_PRESSES (10
// a visit), LJUDORA_WEB_HEAP=0 skips the 1,000 presses.
import { launchChromium } from '../../tests/web/chromium.mjs';
import { compareHeard, record, sleep, wavLeft } from '../../tests/web/heard.mjs';

const [siteUrl, referencePath, work] = process.argv.slice(2);
const env = process.env;
const url = new URL(siteUrl);
if (env.LJUDORA_WEB_HINT)
  url.searchParams.set('latencyHint', env.LJUDORA_WEB_HINT);
const visits = Number(env.LJUDORA_WEB_VISITS ?? 3);
const presses = Number(env.LJUDORA_WEB_PRESSES ?? 10);
const reference = wavLeft(referencePath);
const stopped = (page) => page.waitForFunction(
  () => document.querySelector('#status').textContent === 'Stoppad', { timeout: 20000 });

const outputBuffer = env.LJUDORA_WEB_OUTPUT_BUFFER === undefined ? undefined
  : Number(env.LJUDORA_WEB_OUTPUT_BUFFER);
const browser = await launchChromium({ profile: `${work}/profile`, outputBuffer });
const result = { hint: env.LJUDORA_WEB_HINT ?? 'page', outputBuffer: outputBuffer ?? 'test',
                 visits, visitsWithHole: 0, worstDifference: 0, loadToReadyMs: [] };
const delays = [];
try {
  for (let v = 0; v < visits; ++v) {
    const page = await browser.newPage();
    const loadStart = Date.now();
    await page.goto(url.href);
    await page.waitForSelector('html[data-ready]', { timeout: 60000 });
    result.loadToReadyMs.push(Date.now() - loadStart);
    await page.focus('#Text1');
    const heard = await record(`${work}/visit.raw`, async () => {
      await page.keyboard.type('hej back');
      await page.keyboard.press('Enter');
      await sleep(300);
      await stopped(page);
    });
    const { worst } = compareHeard(heard, reference);
    result.worstDifference = Math.max(result.worstDifference, worst);
    if (worst > 1)
      ++result.visitsWithHole;
    result.latency = await page.evaluate(() => window.ljudoraOutput());
    await page.evaluate(() => { window.ljudoraEnterToSound = []; });
    for (let i = 0; i < presses; ++i) {
      await page.keyboard.type('a');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.ljudoraEnterToSound.length > 0, { timeout: 20000 });
      delays.push(await page.evaluate(() => window.ljudoraEnterToSound.pop()));
      await sleep(500 + Math.random() * 300);
    }
    if (v < visits - 1 || env.LJUDORA_WEB_HEAP === '0') {
      await page.close();
      continue;
    }
    const cdp = await page.createCDPSession();
    await cdp.send('HeapProfiler.collectGarbage');
    const before = await page.metrics();
    for (let i = 0; i < 1000; ++i) {
      await page.keyboard.type('hej');
      await page.keyboard.press('Enter');
      if (i % 100 === 99) await page.click('#Command1');
    }
    await page.click('#Command1');
    await sleep(1000);
    await cdp.send('HeapProfiler.collectGarbage');
    const after = await page.metrics();
    result.jsHeapMB = { before: +(before.JSHeapUsedSize / 1e6).toFixed(2),
                        after1000Presses: +(after.JSHeapUsedSize / 1e6).toFixed(2) };
    result.domNodes = { before: before.Nodes, after: after.Nodes };
  }
} finally {
  await browser.close();
}
delays.sort((a, b) => a - b);
result.enterToSoundMs = { presses: delays.length,
                          median: +delays[Math.floor(delays.length / 2)].toFixed(1),
                          max: +delays.at(-1).toFixed(1) };
console.log(JSON.stringify(result));
