// The page: the desktop window's controls on the same reader (reader.wasm, built from
// src/reader), with the sound played by an AudioWorklet from the shipped clips.
import createReaderModule from './reader.mjs';

const focusIntervalMs = 2000;
const outputRate = 44100;

const $ = (id) => document.getElementById(id);
const form = $('talk');
const text1 = $('Text1');
const paper = $('Label5');
const status = $('status');
const announcement = $('announcement');
const playPause = $('playPause');
const volume = $('volume');

let reader;
let context;
let player;
let ready;
let lastPassFirst = -1;
let ranges = [];          // per playlist item: [start, length] on the paper
let playing = false;
let skipped = null;
let buttonHeld = false;
let pressedAt = null; // performance.now() of the last press, for the figures
const clipKeys = new Set();

// The perceptual volume scale of the desktop player.
function gainForVolume(v) {
  v /= 100;
  if (v <= 0) return 0;
  if (v >= 0.99) return 1;
  return -Math.log(1 - v) / Math.log(100);
}

function keyOf(clipPath) {
  return clipPath.slice(clipPath.lastIndexOf('\\') + 1).replace(/\.mp3$/, '');
}

function keyName(key) {
  return key === 'ms' ? 'mellanslag' : key;
}

function showStatus(line) {
  if (status.textContent !== line)
    status.textContent = line;
}

function statusLine(state) {
  let line = state.playing ? `Spelar: ${keyName(state.key ?? '')}` : '';
  if (!state.playing && state.paused) line = 'Pausad';
  if (skipped !== null) {
    const missing = `Inget ljud för ${keyName(skipped)}`;
    line = line ? `${line} — ${missing}` : missing;
  }
  return line || 'Stoppad';
}

function showPaper(highlight) {
  const all = reader.paper();
  paper.replaceChildren();
  if (highlight && highlight[1] > 0) {
    const [start, length] = highlight;
    const mark = document.createElement('mark');
    mark.textContent = all.slice(start, start + length);
    paper.append(all.slice(0, start), mark, all.slice(start + length));
    mark.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  } else {
    paper.append(all);
    paper.scrollTop = paper.scrollHeight; // the newest word in view
  }
}

async function decode(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return (await context.decodeAudioData(await response.arrayBuffer())).getChannelData(0);
}

// The MP3 clips, decoded by the browser. A browser that trims them otherwise than the desktop
// (its length differs from what the desktop's decoder made of it) gets the lossless copy the
// build made instead: the same samples either way.
async function decodeClips() {
  const listed = await (await fetch('clips.json')).json();
  const lossless = new URLSearchParams(location.search).has('lossless');
  const decoded = await Promise.all(listed.map(async ({ key, frames }) => {
    const name = encodeURIComponent(key);
    let samples = lossless ? null : await decode(`bokstäver/${name}.mp3`);
    if (samples?.length !== frames) {
      samples = await decode(`lossless/${name}.flac`);
      document.documentElement.dataset.lossless = 'true';
    }
    clipKeys.add(key);
    return [key, samples];
  }));
  player.port.postMessage({ type: 'clips', clips: decoded });
}

// 'interactive' unless the address asks for another (bench/web/run compares them): it is
// the quickest to sound, and under load no other hint, named or in seconds, had fewer holes;
// the larger ones only added latency.
function latencyHint() {
  const asked = new URLSearchParams(location.search).get('latencyHint');
  if (asked === null) return 'interactive';
  return Number.isNaN(Number(asked)) ? asked : Number(asked);
}

async function start() {
  context = new AudioContext({ sampleRate: outputRate, latencyHint: latencyHint() });
  const [module] = await Promise.all([
    createReaderModule(),
    context.audioWorklet.addModule('player-worklet.js'),
  ]);
  reader = new module.Reader();
  player = new AudioWorkletNode(context, 'ljudora-player', { outputChannelCount: [2] });
  player.connect(context.destination);
  player.port.onmessage = (event) => heard(event.data);
  setVolume();
  await decodeClips();
  showStatus('Stoppad');
  window.ljudoraOutput = () => ({ base: context.baseLatency, output: context.outputLatency });
  document.documentElement.dataset.ready = 'true';
}

function heard(m) {
  if (m.type === 'skipped') {
    skipped = m.key;
  } else if (m.type === 'state') {
    playing = m.playing;
    playPause.textContent = playing ? 'Pausa' : 'Spela';
    showPaper(m.item >= 0 ? ranges[m.item] : null);
    showStatus(statusLine(m));
    if (m.firstFrameAt !== undefined && pressedAt !== null) {
      // When the first frame of a pass is heard: the output's clock maps context time to
      // page time at the frame leaving the speaker now.
      const out = context.getOutputTimestamp();
      const heardAt = out.performanceTime + (m.firstFrameAt / outputRate - out.contextTime) * 1000;
      window.ljudoraEnterToSound = [...(window.ljudoraEnterToSound ?? []), heardAt - pressedAt];
      pressedAt = null;
    }
  }
}

function setVolume() {
  player?.port.postMessage({ type: 'gain', gain: gainForVolume(Number(volume.value)) });
}

// "Prata": one pass of the reader, then its clips onto the playlist and playing.
function talk() {
  if (!reader) return;
  context.resume(); // the first press starts the sound, as browsers require
  pressedAt = performance.now();
  const paperBefore = reader.paper().length;
  const pass = reader.talk(text1.value);
  const first = ranges.length;
  const items = pass.queued.map((q, i) => {
    ranges.push([q.paperStart, q.paperLength]);
    return { key: keyOf(q.clipPath), index: first + i };
  });
  if (items.length) lastPassFirst = first;
  player.port.postMessage({ type: 'append', items });
  if (pass.played) {
    skipped = null;
    player.port.postMessage({ type: 'play' });
  }
  text1.value = pass.box;
  showPaper(null);
  announce(reader.paper().slice(paperBefore));
  if (pass.error) showStatus(pass.error);
  text1.focus({ preventScroll: true });
}

// The paper's log is not live (it would read the whole paper again); the new word is said
// once, through a live region of its own. A new text node each time, so the region changes
// also when the same word comes twice.
function announce(added) {
  if (added)
    announcement.replaceChildren(document.createTextNode(added));
}

function clearPaper() {
  player.port.postMessage({ type: 'clear' });
  reader.clearPaper();
  ranges = [];
  lastPassFirst = -1;
  showPaper(null);
}

form.addEventListener('submit', (event) => { // the button, and an iPad's return key
  event.preventDefault();
  talk();
});
// Enter reads wherever the focus is but on a button, which it clicks instead (the desktop's
// default button); Shift+Enter reads too.
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && !event.isComposing && !(document.activeElement instanceof HTMLButtonElement)) {
    event.preventDefault();
    talk();
  }
});
$('Command1').addEventListener('click', clearPaper);
playPause.addEventListener('click', () => {
  context.resume();
  if (playing) {
    player.port.postMessage({ type: 'pause' });
  } else {
    player.port.postMessage({ type: 'replayFrom', first: lastPassFirst });
  }
});
$('stop').addEventListener('click', () => {
  player.port.postMessage({ type: 'stop' });
});
volume.addEventListener('input', setVolume);

// Every two seconds the text box gets the focus back, so a child can always just type; a
// button held down keeps it until it is let go, so the press is not lost.
document.addEventListener('pointerdown', () => { buttonHeld = true; }, true);
document.addEventListener('pointerup', () => { buttonHeld = false; }, true);
document.addEventListener('pointercancel', () => { buttonHeld = false; }, true);
setInterval(() => {
  if (!buttonHeld && document.activeElement !== text1)
    text1.focus({ preventScroll: true });
}, focusIntervalMs);

ready = start().catch((error) => {
  showStatus(`Kunde inte starta: ${error.message}`);
  throw error;
});
// Only once the page has everything: the worker's install then finds each file in the
// browser's HTTP cache instead of fetching it a second time.
if ('serviceWorker' in navigator && location.protocol !== 'file:')
  ready.then(() => navigator.serviceWorker.register('sw.js'), () => {});
window.ljudoraReady = ready;
