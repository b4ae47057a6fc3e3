// The page around the program: the screen grid, the keys, the buttons.
// Loaded before the program (vortelgen.js), which calls VortelPage.
(function () {
  'use strict';

  const COLUMNS = 80;
  const MAX_ROWS = 50;
  // The keys the program reads besides typed characters (KeyboardEvent.key).
  // Tab is left to the browser, to move between the page's controls.
  const NAMED_KEYS = new Set([
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
    'PageUp', 'PageDown', 'Insert', 'Delete', 'Enter', 'Backspace', 'Escape', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);

  const screen = document.getElementById('screen');
  const rowsEl = [];
  const cells = [];
  let rows = 25;
  let cursorCell = null;
  const keys = [];
  let keyWaiter = null;
  let audio = null;

  // The grid: one element a row, one a cell, so that the text reads as text.
  for (let y = 0; y < MAX_ROWS; ++y) {
    const row = document.createElement('div');
    row.className = 'row';
    for (let x = 0; x < COLUMNS; ++x) {
      const cell = document.createElement('span');
      cell.className = 'f7 b0';
      cell.textContent = ' ';
      row.appendChild(cell);
      cells.push(cell);
    }
    screen.appendChild(row);
    rowsEl.push(row);
  }

  // --- fitting the screen to the window -----------------------------------
  function fit() {
    const probe = document.createElement('span');
    probe.className = 'probe';
    probe.textContent = '\u2550'.repeat(10);
    screen.appendChild(probe);
    const box = probe.getBoundingClientRect();
    screen.removeChild(probe);
    const size = parseFloat(getComputedStyle(screen).fontSize);
    const cellWidth = box.width / 10 / size;   // in em
    const cellHeight = box.height / size;
    const header = document.getElementById('bar').getBoundingClientRect().height;
    // A whole number of pixels a cell, so that line drawing joins up.
    const availWidth = (window.innerWidth - 16) / COLUMNS;
    const availHeight = (window.innerHeight - header - 16) / rows;
    const cellPx = Math.max(3, Math.floor(Math.min(availWidth, availHeight * cellWidth / cellHeight)));
    screen.style.fontSize = (cellPx / cellWidth) + 'px';
  }
  window.addEventListener('resize', fit);

  // --- keys -----------------------------------------------------------------
  function forProgram(e) {
    if (e.ctrlKey || e.metaKey || e.altKey || e.isComposing) return false;
    // Keys on the page's own controls are theirs.
    const t = e.target;
    if (t && t !== document.body && t !== screen && t !== document.documentElement)
      return false;
    return NAMED_KEYS.has(e.key) || Array.from(e.key).length === 1;
  }

  document.addEventListener('keydown', function (e) {
    if (!forProgram(e)) return;
    e.preventDefault();
    if (audio === null && window.AudioContext) {
      try { audio = new AudioContext(); } catch (err) { audio = undefined; }
    }
    keys.push(e.key);
    page.keysSeen += 1;
    if (keyWaiter) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake();
    }
  });

  // --- the saved file -----------------------------------------------------------
  const PAGE_LINES = 66;
  function savedText() {
    return new TextDecoder('latin1').decode(Module.savedBytes());
  }
  function showSaved() {
    if (Module.storageProblem)
      document.getElementById('state').textContent = 'This browser does not keep ' +
        'VRTLCHAR.TXT between visits (' + Module.storageProblem + '): download it ' +
        'before you leave the page.';
    const bytes = Module.savedBytes();
    let lines = 0;
    for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10) ++lines;
    const pages = Math.floor(lines / PAGE_LINES);
    document.getElementById('saved').textContent = bytes.length === 0
      ? 'VRTLCHAR.TXT is empty.'
      : 'VRTLCHAR.TXT: ' + pages + (pages === 1 ? ' character, ' : ' characters, ') +
        bytes.length + ' bytes.';
    const json = Module.jsonBytes().length;
    document.getElementById('download').disabled = bytes.length === 0;
    document.getElementById('json').disabled = json === 0;
    document.getElementById('clear').disabled = bytes.length === 0 && json === 0;
  }
  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    document.body.removeChild(a);
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }
  function backToScreen(e) {
    if (e && e.currentTarget) e.currentTarget.blur();
    screen.focus();
  }
  document.getElementById('download').addEventListener('click', function (e) {
    download(Module.savedBytes(), 'VRTLCHAR.TXT', 'text/plain');
    backToScreen(e);
  });
  document.getElementById('json').addEventListener('click', function (e) {
    download(Module.jsonBytes(), 'VRTLCHAR.jsonl', 'application/x-ndjson');
    backToScreen(e);
  });
  document.getElementById('clear').addEventListener('click', function (e) {
    if (window.confirm('Delete every character in VRTLCHAR.TXT and VRTLCHAR.jsonl?'))
      Module.clearSaved().then(showSaved);
    backToScreen(e);
  });
  document.getElementById('again').addEventListener('click', function () {
    const url = new URL(window.location.href);
    url.searchParams.delete('seed');
    window.location.href = url.toString();
  });

  // --- what the program calls ------------------------------------------------------
  const page = {
    cellsPainted: 0,   // cells repainted since the page opened
    paints: 0,         // repaints since the page opened
    bells: 0,
    keysSeen: 0,       // keys given to the program since the page opened
    storedWrites: 0,   // writes of VRTLCHAR.TXT into the browser's storage
    status: null,      // the program's exit status once it has ended
    firstPaint: null,  // performance.now() of the first repaint
    setCell: function (index, codePoint, attr) {
      const cell = cells[index];
      const ch = codePoint === 0 ? ' ' : String.fromCodePoint(codePoint);
      if (cell.textContent !== ch) cell.textContent = ch;
      const cls = 'f' + (attr & 15) + ' b' + ((attr >> 4) & 7) + (attr & 128 ? ' k' : '');
      if (cell.className !== cls) cell.className = cls;
    },
    painted: function (count) {
      this.cellsPainted += count;
      this.paints += 1;
      if (this.firstPaint === null) this.firstPaint = performance.now();
    },
    setRows: function (n) {
      rows = n;
      for (let y = 0; y < MAX_ROWS; ++y) rowsEl[y].hidden = y >= n;
      screen.dataset.rows = String(n);
      fit();
    },
    setCursor: function (column, row) {
      const index = (row - 1) * COLUMNS + (column - 1);
      const cell = row >= 1 && row <= rows && column >= 1 && column <= COLUMNS
        ? cells[index] : null;
      if (cell === cursorCell) return;
      if (cursorCell) cursorCell.classList.remove('cursor');
      if (cell) cell.classList.add('cursor');
      cursorCell = cell;
    },
    bell: function () {
      this.bells += 1;
      screen.classList.remove('flash');
      void screen.offsetWidth;  // restarts the flash
      screen.classList.add('flash');
      if (audio && audio.state === 'running') {
        const tone = audio.createOscillator();
        const gain = audio.createGain();
        tone.frequency.value = 800;
        gain.gain.value = 0.08;
        tone.connect(gain).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.12);
      }
    },
    // True while the program waits for a key and none is queued.
    get waiting() { return keyWaiter !== null && keys.length === 0; },
    takeKey: function () { return keys.length ? keys.shift() : null; },
    nextKey: function () {
      if (keys.length) return Promise.resolve(keys.shift());
      return new Promise(function (resolve) { keyWaiter = resolve; })
        .then(function () { return keys.shift(); });
    },
    seedText: function () {
      return new URLSearchParams(window.location.search).get('seed');
    },
    seedUsed: function (text) {
      const link = document.getElementById('seed');
      const url = new URL(window.location.href);
      url.searchParams.set('seed', text);
      link.href = url.toString();
      link.textContent = text;
      document.getElementById('seedline').hidden = false;
    },
    stored: function () {
      this.storedWrites += 1;
      showSaved();
    },
    // The files changed otherwise: another tab stored them, or a store failed.
    filesChanged: function () { showSaved(); },
    finished: function (status, message) {
      this.status = status;
      document.getElementById('state').textContent = message
        ? 'The run ended: ' + message
        : 'The run has ended.';
      document.getElementById('again').hidden = false;
      showSaved();
    },
    // The screen's rows as text, for scripts and tests.
    rowText: function (y) { return rowsEl[y - 1].textContent; },
    savedText: savedText,
  };
  globalThis.VortelPage = page;

  globalThis.Module = {
    preRun: [],
    postRun: [showSaved],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) {
      document.getElementById('state').textContent =
        'The program could not run in this browser: ' + what;
    },
  };
  fit();
  screen.focus();
})();
