'use strict';
// Keeps the page for use offline: everything it is made of is stored when
// it is installed. The network is asked first, so that a new version is
// taken as soon as it is there; the stored copy answers when it cannot be.
const STORE = 'miravel';
const FILES = [
  './', 'index.html', 'style.css', 'app.js', 'worker.js', 'miravel.js', 'miravel.wasm',
  'manifest.webmanifest', 'help.html', 'icons/miravel.svg', 'icons/miravel-128.png', 'icons/miravel-256.png',
];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(STORE).then((store) => store.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((stored) => stored || Response.error())),
  );
});
