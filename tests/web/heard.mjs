// What a test or a bench hears of the browser edition: recordings of the private null sink
// (tools/with-sound-server) and renderings of the desktop, as 16-bit left channels, and how
// they compare. Shared by tests/web/browser.test.mjs and bench/web/figures.mjs.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const rate = 44100;

// 16-bit stereo frames of a WAV file: its left channel.
export function wavLeft(path) {
  const data = readFileSync(path);
  let at = 12;
  while (data.toString('ascii', at, at + 4) !== 'data')
    at += 8 + data.readUInt32LE(at + 4);
  return rawLeft(data.subarray(at + 8, at + 8 + data.readUInt32LE(at + 4)));
}
export function rawLeft(bytes) {
  const left = new Int16Array(Math.floor(bytes.length / 4));
  for (let i = 0; i < left.length; ++i)
    left[i] = bytes.readInt16LE(i * 4);
  return left;
}
export const firstSound = (s) => s.findIndex((v) => Math.abs(v) > 1);
export const lastSound = (s) => s.length - 1 - [...s].reverse().findIndex((v) => Math.abs(v) > 1);
export function largestStep(s) {
  let step = 0;
  for (let i = 1; i < s.length; ++i)
    step = Math.max(step, Math.abs(s[i] - s[i - 1]));
  return step;
}
export function stepsAbove(s, limit) { // each run of steps above the limit counts as one click
  let clicks = 0;
  for (let i = 1, last = -100; i < s.length; ++i) {
    if (Math.abs(s[i] - s[i - 1]) > limit) {
      if (i - last > 100) ++clicks;
      last = i;
    }
  }
  return clicks;
}
export function maxOf(samples, from, to) {
  let m = 0;
  for (let i = from; i < to; ++i) m = Math.max(m, Math.abs(samples[i]));
  return m;
}
// heard against a rendering: the largest difference from each one's first sound on, and the
// loudest sample after the rendering's end.
export function compareHeard(heard, reference) {
  const h0 = firstSound(heard);
  const r0 = firstSound(reference);
  if (h0 < 0)
    throw new Error('nothing was heard');
  const length = lastSound(reference) - r0 + 1;
  let worst = 0;
  for (let i = 0; i < length; ++i)
    worst = Math.max(worst, Math.abs(heard[h0 + i] - reference[r0 + i]));
  return { length, worst, after: maxOf(heard, h0 + length, heard.length) };
}
export async function record(path, during) {
  const recorder = spawn('parec', ['-d', 'private.monitor', '--format=s16le', `--rate=${rate}`,
                                   '--channels=2', '--latency-msec=10', path]);
  await sleep(1500); // a fresh null sink idles in 2 s blocks: keep it busy first
  await during();
  await sleep(500);
  recorder.kill('SIGINT');
  await new Promise((r) => recorder.on('exit', r));
  return rawLeft(readFileSync(path));
}
