// Keeps the page, the reader, its sound worklet and every clip for use with no network; a
// lossless clip copy is kept once a browser that needs it (see ljudora.js) has fetched it.
// The build writes every kept file's SHA-256 and a version made from them, so a new build is
// a new worker: it fills a cache of its own and, once active, removes the old one.
const VERSION = '@VERSION@';
const CACHE = `ljudora-${VERSION}`;
const FILES = [ // [address, SHA-256 of its bytes]
@FILES@];

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The page registers this worker once it has loaded, so its files are in the browser's HTTP
// cache: a copy there with the build's bytes is taken as it is, and only a missing or
// other copy (an older build's) is fetched again. A first visit so moves every file once.
async function take(cache, [url, expected]) {
  let response = await fetch(url, { cache: 'only-if-cached', mode: 'same-origin' })
    .catch(() => null);
  if (!response?.ok || await sha256(response) !== expected)
    response = await fetch(url, { cache: 'reload' });
  if (!response.ok)
    throw new Error(`${url}: ${response.status}`);
  await cache.put(url, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map((file) => take(cache, file)));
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
