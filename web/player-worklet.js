// The page's player: a playlist of decoded clips played back to back, sample-exact, on the
// audio thread. A clear, stop or pause fades what sounds over 5 ms instead of cutting it;
// playing on after a pause mid-clip fades in again. The same rules as the desktop's player.

const fadeFrames = Math.round(sampleRate / 200);

class Player extends AudioWorkletProcessor {
  constructor() {
    super();
    this.clips = new Map(); // key -> Float32Array, at the context's rate
    this.items = [];        // { key, index } in playlist order since the last clear
    this.cursor = 0;        // item playing or next
    this.offset = 0;        // frames of items[cursor] already played
    this.playing = false;
    this.paused = false;    // by pause(), with something left to play
    this.gain = 0;
    this.fading = null;     // { samples, offset, done } being faded out
    this.fadeIn = fadeFrames;
    this.reported = {};
    this.port.onmessage = (event) => this.command(event.data);
  }

  command(m) {
    if (m.type !== 'gain' && m.type !== 'clips' && m.type !== 'append')
      this.paused = false;
    switch (m.type) {
    case 'clips':
      for (const [key, samples] of m.clips)
        this.clips.set(key, samples);
      break;
    case 'append':
      this.items.push(...m.items);
      break;
    case 'play':
      if (this.cursor < this.items.length)
        this.playing = true;
      break;
    case 'replayFrom':
      if (this.cursor >= this.items.length && m.first >= 0 && m.first < this.items.length) {
        this.cursor = m.first;
        this.offset = 0;
      }
      if (this.cursor < this.items.length)
        this.playing = true;
      break;
    case 'pause':
      if (this.playing) {
        this.cut();
        this.fadeIn = this.offset > 0 ? 0 : fadeFrames;
        this.playing = false;
        this.paused = true;
      }
      break;
    case 'stop':
      if (this.playing)
        this.cut();
      this.playing = false;
      this.cursor = this.items.length;
      this.offset = 0;
      break;
    case 'clear':
      if (this.playing)
        this.cut();
      this.items = [];
      this.cursor = 0;
      this.offset = 0;
      this.playing = false;
      break;
    case 'gain':
      this.gain = m.gain;
      break;
    }
    this.report();
  }

  // What sounds now fades out from the frame about to be played.
  cut() {
    const samples = this.currentSamples();
    if (samples && this.offset < samples.length)
      this.fading = { samples, offset: this.offset, done: 0 };
  }

  currentSamples() {
    const item = this.items[this.cursor];
    return item ? this.clips.get(item.key) : undefined;
  }

  report(firstFrameAt) {
    const item = this.playing && this.cursor < this.items.length ? this.items[this.cursor].index : -1;
    const r = this.reported;
    if (item !== r.item || this.playing !== r.playing || this.paused !== r.paused ||
        firstFrameAt !== undefined) {
      this.reported = { item, playing: this.playing, paused: this.paused };
      this.port.postMessage({ type: 'state', item, playing: this.playing, paused: this.paused,
                              key: item >= 0 ? this.items[this.cursor].key : null,
                              frame: currentFrame, firstFrameAt });
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const frames = out.length;
    out.fill(0);
    let written = 0;
    if (this.fading) {
      const f = this.fading;
      while (written < frames && f.done < fadeFrames && f.offset < f.samples.length) {
        const ramp = 1 - (f.done + 1) / fadeFrames;
        out[written++] = f.samples[f.offset++] * ramp;
        ++f.done;
      }
      if (f.done >= fadeFrames || f.offset >= f.samples.length)
        this.fading = null;
    }
    let firstFrameAt;
    while (this.playing && written < frames) {
      if (this.cursor >= this.items.length) {
        this.playing = false;
        break;
      }
      const samples = this.currentSamples();
      if (!samples) { // no clip for this key: skipped, as the desktop does
        this.port.postMessage({ type: 'skipped', key: this.items[this.cursor].key,
                                index: this.items[this.cursor].index });
        ++this.cursor;
        this.offset = 0;
        continue;
      }
      if (this.offset === 0 && firstFrameAt === undefined)
        firstFrameAt = currentFrame + written;
      const n = Math.min(frames - written, samples.length - this.offset);
      for (let i = 0; i < n; ++i) {
        let s = samples[this.offset + i];
        if (this.fadeIn < fadeFrames)
          s *= ++this.fadeIn / fadeFrames;
        out[written + i] += s;
      }
      written += n;
      this.offset += n;
      if (this.offset >= samples.length) {
        ++this.cursor;
        this.offset = 0;
        this.fadeIn = fadeFrames;
      }
      this.report(firstFrameAt);
      firstFrameAt = undefined;
    }
    for (let i = 0; i < frames; ++i)
      out[i] *= this.gain;
    for (let c = 1; c < outputs[0].length; ++c)
      outputs[0][c].set(out);
    this.report();
    return true;
  }
}

registerProcessor('ljudora-player', Player);
