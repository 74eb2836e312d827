// Keeps the page, the reader, its sound worklet and every clip for use with no network; a
// lossless clip copy is kept once a browser that needs it (see ljudora.js) has fetched it.
// The build writes the version from the contents of all of them, so a new build is a new
// worker: it fills a cache of its own and, once active, removes the old one.
const VERSION = '@VERSION@';
const CACHE = `ljudora-${VERSION}`;
const FILES = [
  './',
@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const listed = await (await fetch('./clips.json', { cache: 'no-cache' })).json();
    const clips = listed.map(({ key }) => `./bokstäver/${encodeURIComponent(key)}.mp3`);
    await cache.addAll([...FILES, ...clips].map((url) => new Request(url, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('ljudora-') && name !== CACHE)
        await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET')
    return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(event.request, { ignoreSearch: true });
    if (hit)
      return hit;
    const response = await fetch(event.request);
    if (response.ok && new URL(event.request.url).pathname.includes('/lossless/'))
      await cache.put(event.request, response.clone());
    return response;
  })());
});
