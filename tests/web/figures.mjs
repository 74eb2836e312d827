// Figures of the browser edition, by hand (not a test): node tests/web/figures.mjs URL
// Enter to the first sample at the output (by the audio clock's output timestamp: what the
// output reports of its own latency is in it), and the page's memory after 1,000 presses.
import puppeteer from 'puppeteer-core';
const [url] = process.argv.slice(2);
const args = ['--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
const page = await browser.newPage();
await page.goto(url);
await page.waitForSelector('html[data-ready]');
await page.focus('#Text1');
const delays = [];
for (let i = 0; i < 20; ++i) {
  await page.keyboard.type('a');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => (window.ljudoraEnterToSound ?? []).length > 0);
  delays.push(await page.evaluate(() => window.ljudoraEnterToSound.pop()));
  await new Promise((r) => setTimeout(r, 700));
}
delays.sort((a, b) => a - b);
const before = await page.metrics();
for (let i = 0; i < 1000; ++i) {
  await page.keyboard.type('hej');
  await page.keyboard.press('Enter');
  if (i % 100 === 99) await page.click('#Command1');
}
await new Promise((r) => setTimeout(r, 1000));
const client = await page.createCDPSession();
await client.send('HeapProfiler.collectGarbage');
const after = await page.metrics();
console.log(JSON.stringify({
  enterToSoundMs: { median: +delays[10].toFixed(1), max: +delays.at(-1).toFixed(1) },
  jsHeapBeforeMB: +(before.JSHeapUsedSize / 1e6).toFixed(2),
  jsHeapAfter1000MB: +(after.JSHeapUsedSize / 1e6).toFixed(2),
  nodes: after.Nodes,
}));
await browser.close();
