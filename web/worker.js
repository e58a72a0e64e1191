'use strict';
// Runs the conversion request off the page's thread: the module is made
// once, then each message is one request, or the view of a file's first
// records. Progress is told once a percent,
// in the dialogs' words.
importScripts('miravel.js');

const made = createMiravel();
made.then(
  (m) => postMessage({ type: 'ready', choices: m.choices() }),
  (e) => postMessage({ type: 'error', text: String(e) }),
);

onmessage = async (e) => {
  const { op, settings, bytes } = e.data;
  const m = await made;
  let told = -1;
  settings.progress = (records, bytes, percent) => {
    if (percent === told) return;
    told = percent;
    postMessage({ type: 'progress', records, bytes, percent });
  };
  try {
    const input = new Uint8Array(bytes);
    if (op === 'preview') {
      postMessage({ type: 'preview', id: e.data.id, view: m.preview(settings, input) });
      return;
    }
    const result = op === 'check' ? m.check(settings, input) : m.convert(settings, input);
    postMessage({ type: 'result', result }, result.outputBytes ? [result.outputBytes.buffer] : []);
  } catch (err) {
    postMessage({ type: 'error', text: String(err) });
  }
};
