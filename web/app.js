'use strict';
// The page: the dialog's choices, taken from the module, a file picked or
// dropped, and the request run in a worker so that a large file does not
// hold the page up. Nothing leaves the browser.

const $ = (id) => document.getElementById(id);
const controls = ['link', 'type', 'pi3000', 'run-date', 'input', 'execute', 'check'];

let worker = null;
let choices = null;
let file = null;
let downloadUrl = null;
let running = false;

function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = (e) => receive(e.data);
  worker.onerror = (e) => {
    e.preventDefault();
    unusable(e.message);
  };
}

function receive(msg) {
  switch (msg.type) {
    case 'ready':
      if (!choices) setUp(msg.choices);
      setBusy(false);
      break;
    case 'progress':
      showProgress(msg.records, msg.bytes, msg.percent);
      break;
    case 'result':
      setBusy(false);
      showResult(msg.result);
      break;
    case 'preview':
      if (msg.id === previewId) showPreview(msg.view);
      break;
    case 'error':
      setBusy(false);
      unusable(msg.text);
      break;
  }
}

// The picked file's first records as a table under the file chooser, as
// the link software, data type and direction chosen read them; asked anew
// when any of them changes. Only the answer to the last question is shown.
let previewId = 0;
async function preview() {
  const id = ++previewId;
  if (!file || !choices) {
    $('preview').hidden = true;
    return;
  }
  const bytes = await file.arrayBuffer();
  if (id !== previewId) return;
  worker.postMessage({ op: 'preview', id, settings: settings(), bytes }, [bytes]);
}

function cell(tag, text, more = {}) {
  const el = document.createElement(tag);
  el.textContent = text;
  Object.assign(el, more);
  return el;
}

function showPreview(view) {
  const table = $('preview-table');
  $('preview').hidden = false;
  if (!view.columns) {
    $('preview-note').textContent = view.message;
    table.hidden = true;
    return;
  }
  const head = document.createElement('tr');
  head.append(cell('th', '行', { scope: 'col' }), ...view.columns.map((name) => cell('th', name, { scope: 'col' })));
  table.tHead.replaceChildren(head);
  const rows = view.rows.map((r) => {
    const tr = document.createElement('tr');
    tr.append(cell('th', String(r.line), { scope: 'row' }));
    if (r.malformed) {
      tr.className = 'malformed';
      tr.append(cell('td', '× ' + r.reason, { colSpan: view.columns.length }));
    } else {
      tr.append(...r.cells.map((text) => cell('td', text)));
    }
    return tr;
  });
  table.tBodies[0].replaceChildren(...rows);
  table.hidden = view.rows.length === 0;
  const count = view.count.toLocaleString('ja-JP');
  let note = view.count > view.rows.length
    ? `${count}件のうち最初の${view.rows.length.toLocaleString('ja-JP')}件を表示しています。`
    : `${count}件です。`;
  if (view.firstProblem !== null) note += `最初の問題は${view.firstProblem.toLocaleString('ja-JP')}行目です。`;
  if (view.message) note = view.message;
  $('preview-note').textContent = note;
}

function unusable(reason) {
  $('loading').hidden = false;
  $('loading').textContent = 'このブラウザではMiravelを動かせませんでした（' + reason + '）';
}

function radio(group, name, choice, checked) {
  const id = name + '-' + choice.key;
  const input = document.createElement('input');
  Object.assign(input, { type: 'radio', name, id, value: choice.key, checked });
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = choice.label;
  group.append(input, label);
}

function setUp(c) {
  choices = c;
  for (const el of document.querySelectorAll('[data-label]')) el.textContent = c.labels[el.dataset.label];
  document.title = c.labels.title;
  for (const [id, list] of [['link', c.links], ['type', c.types]]) {
    for (const choice of list) $(id).add(new Option(choice.label, choice.key));
  }
  // As in the dialog, no direction is chosen at first.
  for (const choice of c.modes) radio($('modes'), 'mode', choice, false);
  c.formats.forEach((choice, i) => radio($('formats'), 'format', choice, i === 0));
  $('run-date').value = today();
  $('about').textContent = c.about;
  $('loading').hidden = true;
}

// The dialog's help, from the page the dialog shows, under its heading.
async function loadHelp() {
  try {
    const page = new DOMParser().parseFromString(await (await fetch('help.html')).text(), 'text/html');
    page.querySelector('h1')?.remove();
    $('help-text').replaceChildren(...page.body.childNodes);
  } catch (e) {
    $('help-text').textContent = 'ヘルプを読み込めませんでした。';
  }
}

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${String(d.getFullYear()).padStart(4, '0')}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

function setBusy(busy) {
  running = busy;
  for (const id of controls) $(id).disabled = busy || !choices;
  for (const input of document.querySelectorAll('fieldset input')) input.disabled = busy;
  $('cancel').hidden = !busy;
  $('progress-row').hidden = !busy;
}

function settings() {
  const checked = (name) => document.querySelector(`input[name="${name}"]:checked`)?.value ?? null;
  return {
    link: $('link').value || null,
    type: $('type').value || null,
    mode: checked('mode'),
    pi3000: $('pi3000').checked,
    runDate: $('run-date').value,
    format: checked('format'),
    inputName: file ? file.name : '',
  };
}

async function run(op) {
  if (running) return;
  const s = settings();
  clearResult();
  setBusy(true);
  $('result').hidden = false;
  $('result-title').textContent = op === 'check' ? 'チェック中…' : '変換中…';
  $('result-text').textContent = '';
  showProgress(choices.progress.records, choices.progress.bytes, 0);
  inView();
  const bytes = file ? await file.arrayBuffer() : new ArrayBuffer(0);
  worker.postMessage({ op, settings: s, bytes }, [bytes]);
}

// As the dialogs' progress window shows it: the records so far, and the
// bytes read of the input's size.
function showProgress(records, bytes, percent) {
  $('progress-records').textContent = records;
  $('progress-bytes').textContent = bytes;
  $('progress').value = Math.max(percent, 0);
}

// The result where the eye is, however far down the page it lies.
function inView() {
  $('result').scrollIntoView({ block: 'nearest' });
}

// A message read out: a warning at once, as its beep says.
function announce(title, text, warning) {
  $('announce-alert').textContent = warning ? `${title}: ${text}` : '';
  $('announce-status').textContent = warning ? '' : `${title}: ${text}`;
}

// A result answers the settings it was made with: once one changes, it
// goes.
function settingChanged(e) {
  if (e && e.target && ['link', 'type', 'mode'].includes(e.target.name)) preview();
  if (running) return;
  clearResult();
  $('result').hidden = true;
  announce('', '', false);
}

function clearResult() {
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
  $('download-row').hidden = true;
  $('report').hidden = true;
  $('report').tBodies[0].replaceChildren();
  $('result').classList.remove('warning');
}

function showResult(r) {
  if (r.beep) beep();
  $('result').hidden = false;
  $('result').classList.toggle('warning', r.flags === 48);
  $('result-title').textContent = r.title;
  $('result-text').textContent = r.text;
  if (r.outputBytes) {
    const type = r.outputName.toLowerCase().endsWith('.ics') ? 'text/calendar' : 'text/csv';
    downloadUrl = URL.createObjectURL(new Blob([r.outputBytes], { type }));
    $('download').href = downloadUrl;
    $('download').download = r.outputName;
    $('download').textContent = r.outputName;
    $('download-row').hidden = false;
  }
  if (r.report && r.report.length > 0) showReport(r.report, r.more);
  inView();
  announce(r.title, r.text, r.flags === 48);
  // As the dialog does after a header mismatch: the input is emptied and
  // has the focus.
  if (r.clearInput) {
    choose(null);
    $('input').focus();
  }
}

function showReport(report, more) {
  const body = $('report').tBodies[0];
  for (const p of report) {
    const row = body.insertRow();
    const found = p.found < 0 ? '長すぎる行' : `${p.found}（正しくは${p.expected}）`;
    for (const text of [p.line, p.record, found, p.text]) row.insertCell().textContent = text;
  }
  if (more > 0) body.insertRow().insertCell().textContent = `ほか${more}件`;
  $('report').hidden = false;
}

function beep() {
  try {
    beep.audio = beep.audio || new AudioContext();
    const tone = beep.audio.createOscillator();
    const gain = beep.audio.createGain();
    tone.frequency.value = 880;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(beep.audio.destination);
    tone.start();
    tone.stop(beep.audio.currentTime + 0.12);
  } catch (e) {
    // A page without sound shows the message all the same.
  }
}

function choose(picked) {
  file = picked;
  preview();
  if (!picked) $('input').value = '';
  $('input-name').textContent = picked
    ? `${picked.name}（${picked.size.toLocaleString('ja-JP')}バイト）`
    : 'ファイルを選ぶか、ここにドロップしてください。';
}

function cancel() {
  worker.terminate();
  startWorker();
  setBusy(false);
  clearResult();
  $('result-title').textContent = choices.interrupted.title;
  $('result-text').textContent = choices.interrupted.text;
  announce(choices.interrupted.title, choices.interrupted.text, true);
  $('execute').focus();
}

function wire() {
  $('request').addEventListener('submit', (e) => {
    e.preventDefault();
    run('convert');
  });
  $('check').addEventListener('click', () => run('check'));
  $('cancel').addEventListener('click', cancel);
  $('input').addEventListener('change', () => choose($('input').files[0] || null));
  // Any setting changed, the input among them; a choice made by the page
  // itself (the input emptied after a mismatch) changes nothing.
  for (const name of ['change', 'input']) $('request').addEventListener(name, settingChanged);
  const drop = $('drop');
  // A file dropped anywhere else is not opened in place of the page.
  for (const name of ['dragover', 'drop']) document.addEventListener(name, (e) => e.preventDefault());
  drop.addEventListener('dragover', () => drop.classList.add('over'));
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (e) => {
    drop.classList.remove('over');
    const files = e.dataTransfer.files;
    if (running || files.length === 0) return;
    $('input').files = files;
    choose(files[0]);
    settingChanged();
  });
}

wire();
loadHelp();
startWorker();
if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
