// Starts Debian's Chromium, headless, as the browser test and bench/web/run both use it:
// sound on (puppeteer would mute it) to whatever PULSE_SERVER names, the audio in the
// browser process, and a 46 ms output buffer. Chromium's own choice for 'interactive' is
// about 12 ms, which under two loaded cores had holes in 3 of 6 runs (0 of 3 with 46 ms).
import puppeteer from 'puppeteer-core';

export const outputBufferFrames = 2048; // 46 ms at 44.1 kHz

export async function launchChromium({ profile, outputBuffer = outputBufferFrames } = {}) {
  const args = ['--autoplay-policy=no-user-gesture-required',
                '--disable-features=AudioServiceOutOfProcess'];
  if (outputBuffer)
    args.push(`--audio-buffer-size=${outputBuffer}`);
  if (profile)
    args.push(`--user-data-dir=${profile}`);
  if (process.getuid?.() === 0)
    args.push('--no-sandbox'); // Chromium refuses to run its sandbox as root
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
                            ignoreDefaultArgs: ['--mute-audio'] });
}
