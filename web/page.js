// The page around the program: the screen grid, the keys (the keyboard, the
// on-screen keys, taps on menu lines, pasted text), the buttons, the fit of
// the screen to the window, and what a screen reader is told.
// Loaded before the program (vortelgen.js), which calls VortelPage.
(function () {
  'use strict';

  const VISIBLE_X = 80;  // the console's columns (vt::TextInfo::visibleX)
  const VISIBLE_Y = 50;  // and its rows at most (vt::TextInfo::visibleY)
  const CELL_RATIO = 2;      // a cell is twice as high as it is wide
  const MAX_CELL = 14;       // the widest cell, in CSS pixels: zoom makes it larger
  const MIN_CELL = 3;        // in device pixels
  const SCREEN_ROWS = 25;    // the rows of every screen but the sheet's
  // The sheet shows its 50 rows whole only in a font at least this large
  // (CSS pixels); otherwise it keeps the cell of the other screens, and the
  // stage scrolls through it.
  const MIN_SHEET_FONT = 10;
  const SEED_MAX = '18446744073709551615';
  // The keys the program reads besides typed characters (KeyboardEvent.key).
  const NAMED_KEYS = new Set([
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
    'PageUp', 'PageDown', 'Insert', 'Delete', 'Enter', 'Backspace', 'Escape']);
  // (The function keys are the browser's: the program has no use for them.)
  // What stays in the hidden text field, so that a phone's Backspace always
  // has something to delete.
  const SENTINEL = ' ';

  const $ = function (id) { return document.getElementById(id); };
  const screen = $('screen');
  const rowsBox = $('rows');
  const cursorEl = $('cursor');
  const overlay = $('overlay');
  const typing = $('typing');
  const keyBar = $('keys');
  const announcer = $('announce');
  const fieldEl = $('field');

  // The screen as the program painted it: a character and an attribute a cell.
  const chars = new Uint32Array(VISIBLE_X * VISIBLE_Y).fill(32);
  const attrs = new Uint8Array(VISIBLE_X * VISIBLE_Y).fill(7);
  const dirtyRows = new Set();
  const rowEls = [];
  let rows = 25;
  let running = false;       // from the seed's use until the program ends
  let kept = false;          // the run's character is in the browser's storage
  let clearing = false;      // the page's Clear is under way
  const keys = [];
  let keyWaiter = null;
  let backAsked = false;     // "Take back the last answer", until the program takes it
  // What the program takes from the page instead of a key for it.
  const TAKE_BACK = '\u0000take-back';
  let audio = null;

  // One element a row, holding one text run a colour.
  for (let y = 0; y < VISIBLE_Y; ++y) {
    const row = document.createElement('div');
    row.setAttribute('role', 'option');
    row.hidden = y >= rows;
    rowsBox.appendChild(row);
    rowEls.push(row);
    dirtyRows.add(y);
  }

  function cellClass(attr) {
    return 'f' + (attr & 15) + ' b' + ((attr >> 4) & 7) + (attr & 128 ? ' k' : '');
  }
  function rowString(y, from, to) {
    let s = '';
    for (let x = from; x < to; ++x) s += String.fromCodePoint(chars[y * VISIBLE_X + x]);
    return s;
  }
  function renderRow(y) {
    const row = rowEls[y];
    const runs = [];
    let start = 0;
    for (let x = 1; x <= VISIBLE_X; ++x) {
      if (x < VISIBLE_X && attrs[y * VISIBLE_X + x] === attrs[y * VISIBLE_X + start]) continue;
      const span = document.createElement('span');
      span.className = cellClass(attrs[y * VISIBLE_X + start]);
      span.textContent = rowString(y, start, x);
      span.setAttribute('aria-hidden', 'true');  // the row's label is read instead
      runs.push(span);
      start = x;
    }
    row.replaceChildren.apply(row, runs);
    // A screen reader reads the row as one line, whatever its colours, and
    // without its box's lines; a row with nothing to read is no option.
    const said = spoken(rowString(y, 0, VISIBLE_X));
    if (said) {
      row.setAttribute('role', 'option');
      row.setAttribute('aria-label', said);
      row.removeAttribute('aria-hidden');
    } else {
      row.setAttribute('role', 'none');
      row.removeAttribute('aria-label');
      row.setAttribute('aria-hidden', 'true');
    }
  }
  // Line drawing (U+2500 to U+257F) is read as a break between the texts
  // it parts, never as characters.
  const BOX = /[\u2500-\u257f]+/;
  function panes(text) {
    return text.split(BOX).map(function (t) { return t.trim(); });
  }
  function spoken(text) {
    return panes(text).filter(function (t) { return t !== ''; }).join(', ');
  }
  function renderDirty() {
    dirtyRows.forEach(renderRow);
    dirtyRows.clear();
  }

  // --- fitting the screen to the window ---------------------------------------
  // Whole device pixels a cell, so that line drawing joins up; no wider
  // than MAX_CELL CSS pixels, so that the browser's zoom makes it larger.
  let advance = 0.6;  // a character's width per pixel of font size
  function measureFont() {
    const probe = document.createElement('span');
    probe.className = 'probe';
    probe.style.fontSize = '100px';
    probe.textContent = '\u2550'.repeat(10);
    screen.appendChild(probe);
    const w = probe.getBoundingClientRect().width;
    screen.removeChild(probe);
    if (w > 0) advance = w / 1000;
  }
  // The cell's width in device pixels that fits `shown` rows into the stage.
  function cellFor(width, height, shown, dpr) {
    const byWidth = width * dpr / VISIBLE_X;
    const byHeight = height * dpr / (shown * CELL_RATIO);
    return Math.max(Math.floor(Math.min(byWidth, byHeight, MAX_CELL * dpr)), MIN_CELL);
  }
  function fontFor(cellW, cellH) { return Math.min(cellH * 0.85, cellW / advance); }
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const stage = $('stage');
    // Its padding and the screen's border; the sheet's scroll bar aside.
    const width = stage.offsetWidth - 8 - 4;
    const height = stage.clientHeight - 8 - 4;
    let cw = cellFor(width, height, Math.min(rows, SCREEN_ROWS), dpr);
    if (rows > SCREEN_ROWS) {
      const whole = cellFor(width, height, rows, dpr);
      if (fontFor(whole / dpr, whole * CELL_RATIO / dpr) >= MIN_SHEET_FONT) cw = whole;
    }
    const ch = cw * CELL_RATIO;
    const cellW = cw / dpr, cellH = ch / dpr;
    const font = fontFor(cellW, cellH);
    const style = screen.style;
    style.setProperty('--cw', cellW + 'px');
    style.setProperty('--ch', cellH + 'px');
    style.setProperty('--font', font + 'px');
    style.setProperty('--spacing', (cellW - font * advance) + 'px');
    stage.classList.toggle('scrolls', rows * cellH > height + 0.5);
    // The grid starts on a device pixel.
    style.transform = '';
    const box = rowsBox.getBoundingClientRect();
    const dx = (Math.round(box.left * dpr) - box.left * dpr) / dpr;
    const dy = (Math.round(box.top * dpr) - box.top * dpr) / dpr;
    if (dx || dy) style.transform = 'translate(' + dx + 'px,' + dy + 'px)';
    page.cell = { width: cellW, height: cellH, devicePixels: cw };
    placeCursor();
    turnHint();
  }
  // The sheet's own keys: they move the view of the stage, as the
  // terminal's sheet display moves its rows, and the program never sees
  // them (on its 50 rows any key would go on).  Going on is the other keys'
  // and the Go on button's.
  const SHEET_SCROLL = new Set(['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End']);
  function sheetScrolled(name) {
    if (!running || rows <= SCREEN_ROWS || !SHEET_SCROLL.has(name)) return false;
    const stage = $('stage');
    const row = page.cell ? page.cell.height : 16;
    const pageStep = Math.max(stage.clientHeight - row, row);
    const to = { ArrowUp: stage.scrollTop - row, ArrowDown: stage.scrollTop + row,
      PageUp: stage.scrollTop - pageStep, PageDown: stage.scrollTop + pageStep,
      Home: 0, End: stage.scrollHeight }[name];
    stage.scrollTop = to;
    return true;
  }
  $('goon').addEventListener('click', function (e) {
    give('Enter');
    backToScreen(e);
  });
  // Turning a phone held upright is worth it when the cell would grow by a
  // quarter or more: held sideways, the 80 columns have its height less the
  // keys beside the screen (about two keys wide), and the rows its width
  // less the bar.
  const SIDE_KEYS = 104;
  function turnHelps() {
    if (!page.cell) return false;
    const dpr = window.devicePixelRatio || 1;
    // (The bar, as wide again as it is, takes about as much less height.)
    const bar = $('bar').offsetHeight * window.innerWidth / window.innerHeight;
    const sideways = cellFor(window.innerHeight - SIDE_KEYS - 12,
      window.innerWidth - bar - 12, SCREEN_ROWS, dpr);
    return sideways >= page.cell.devicePixels * 1.25;
  }
  function turnHint() {
    const touch = keyBar.hidden === false;
    let told = false;
    try { told = localStorage.getItem('vortelgen-turn-told') === '1'; } catch (e) { /* none */ }
    const portrait = window.innerHeight > window.innerWidth;
    if (touch && !portrait) remember();
    $('turn').hidden = !(touch && portrait && !told && turnHelps());
  }
  function remember() {
    try { localStorage.setItem('vortelgen-turn-told', '1'); } catch (e) { /* none */ }
  }
  $('turn-ok').addEventListener('click', function () {
    remember();
    $('turn').hidden = true;
    fit();
  });
  function layout() {
    // A touch screen's: its key bar, or the stored characters in its place.
    const touch = !keyBar.hidden || !$('stored').hidden;
    document.body.classList.toggle('side', touch && window.innerWidth > window.innerHeight);
    document.body.classList.toggle('touch', touch);
    fit();
  }
  window.addEventListener('resize', layout);
  if (window.ResizeObserver) {
    const watch = new ResizeObserver(function () { fit(); });
    watch.observe($('bar'));
    watch.observe(keyBar);
    watch.observe($('stage'));
  }

  // --- the key bar of touch screens ----------------------------------------------
  // The keys the screens use: the program's name, what the key shows, and
  // what a screen reader says when they differ.
  const BAR_KEYS = [
    ['ArrowUp', '\u2191', 'Up'], ['ArrowDown', '\u2193', 'Down'],
    ['ArrowLeft', '\u2190', 'Left'], ['ArrowRight', '\u2192', 'Right'],
    ['Enter', 'Enter'], ['Escape', 'Esc', 'Escape'], ['Backspace', '\u232b', 'Backspace'],
    ['Home', 'Home'], ['End', 'End'], ['PageUp', 'PgUp', 'Page up'],
    ['PageDown', 'PgDn', 'Page down'], ['q', 'q'], ['e', 'e'], ['Y', 'Y'], ['N', 'N'],
    [null, '\u2328', 'Keyboard']];
  BAR_KEYS.forEach(function (k) {
    const b = document.createElement('button');
    b.type = 'button';
    if (k[0]) b.dataset.key = k[0];
    else b.id = 'keyboard';
    b.textContent = k[1];
    if (k[2]) b.setAttribute('aria-label', k[2]);
    if (k[0] === 'Enter') b.className = 'wide';
    keyBar.appendChild(b);
  });
  function touchScreen() {
    return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
      (navigator.maxTouchPoints || 0) > 0;
  }
  function showKeyBar() {
    // (After the run the stored characters have the key bar's place.)
    if (!keyBar.hidden || page.status !== null) return;
    keyBar.hidden = false;
    layout();
  }
  if (touchScreen()) keyBar.hidden = false;
  window.addEventListener('touchstart', showKeyBar, { passive: true });
  keyBar.addEventListener('pointerdown', function (e) {
    // The focus stays where it is: the phone's keyboard stays open.
    if (e.target.closest('button')) e.preventDefault();
  });
  keyBar.addEventListener('click', function (e) {
    const button = e.target.closest('button');
    if (!button) return;
    if (button.id === 'keyboard') {
      typing.value = SENTINEL;
      typing.focus();
      return;
    }
    if (!sheetScrolled(button.dataset.key)) give(button.dataset.key);
  });

  // --- keys --------------------------------------------------------------------------
  function wakeProgram() {
    if (keyWaiter) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake();
    }
  }
  function give(name) {
    if (audio === null && window.AudioContext) {
      try { audio = new AudioContext(); } catch (err) { audio = undefined; }
    }
    keys.push(name);
    page.keysSeen += 1;
    page.given.push(name);
    wakeProgram();
  }
  function oneCharacter(s) { return Array.from(s).length === 1; }
  function forScreen(t) {
    return t === screen || t === document.body || t === document.documentElement ||
      t === typing || t === null;
  }
  // The program's name for a key event, or null when it is the page's.
  // (Keys typed before the program starts wait for it; after its end they
  // go nowhere.)
  function programKey(e) {
    if (e.isComposing || !forScreen(e.target)) return null;
    // Tab stays in the screen while a run is on; the page's controls are
    // reached by pointer, touch and their access keys.
    if (e.key === 'Tab') return !running || e.ctrlKey || e.altKey || e.metaKey ? null
      : (e.shiftKey ? 'Shift+Tab' : 'Tab');
    if (e.metaKey) return null;
    // AltGr, as Windows reports it: Ctrl and Alt with the character it makes.
    const altGr = (e.ctrlKey && e.altKey) ||
      (e.getModifierState && e.getModifierState('AltGraph'));
    if (altGr) return oneCharacter(e.key) ? e.key : null;
    if (e.ctrlKey || e.altKey) return null;
    return NAMED_KEYS.has(e.key) || oneCharacter(e.key) ? e.key : null;
  }
  document.addEventListener('keydown', function (e) {
    const name = programKey(e);
    if (name === null) return;
    e.preventDefault();
    if (!sheetScrolled(name)) give(name);
  });
  // Pasted text goes in as typed keys, its first line only; a character the
  // program takes nowhere rings its bell as a typed one would.
  document.addEventListener('paste', function (e) {
    if (!forScreen(e.target) || !e.clipboardData) return;
    e.preventDefault();
    const text = e.clipboardData.getData('text/plain').split(/\r\n|\r|\n/)[0];
    for (const ch of text) give(ch === '\t' ? 'Tab' : ch);
  });
  // The phone's keyboard types into the hidden field: what it types becomes
  // keys, and the field is emptied again.
  function typed(text) {
    for (const ch of text) give(ch);
  }
  function resetTyping() {
    typing.value = SENTINEL;
    typing.setSelectionRange(SENTINEL.length, SENTINEL.length);
  }
  typing.addEventListener('input', function (e) {
    if (e.isComposing) return;
    const t = e.inputType || '';
    if (t === 'deleteContentBackward') give('Backspace');
    else if (t === 'insertLineBreak' || t === 'insertParagraph') give('Enter');
    else if (t.startsWith('insert')) typed(e.data !== null && e.data !== undefined
      ? e.data : typing.value.slice(SENTINEL.length));
    resetTyping();
  });
  typing.addEventListener('compositionend', function (e) {
    if (e.data) typed(e.data);
    resetTyping();
  });

  // A tap or click on a line of the menu the program waits at moves the bar
  // there, with the keys that move it; choosing is still Enter.
  screen.addEventListener('click', function (e) {
    if (document.activeElement !== typing) screen.focus();
    const m = page.menu;
    if (!running || !m || !page.waiting || !page.cell) return;
    const box = rowsBox.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) / page.cell.width) + 1;
    const y = Math.floor((e.clientY - box.top) / page.cell.height) + 1;
    if (y < m.top || y > m.bottom || x < m.left || x > m.right || y === m.bar) return;
    const step = y > m.bar ? 'ArrowDown' : 'ArrowUp';
    for (let i = Math.abs(y - m.bar); i > 0; --i) give(step);
  });

  // --- the saved file -----------------------------------------------------------
  const PAGE_LINES = 66;
  function savedText() {
    return new TextDecoder('latin1').decode(Module.savedBytes());
  }
  function showSaved() {
    // (Nothing is told of the files until they are read from storage.)
    if (!Module.storedFilesRead) return;
    if (Module.storageProblem)
      $('state').textContent = 'This browser does not keep ' +
        'VRTLCHAR.TXT between visits (' + Module.storageProblem + '): download it ' +
        'before you leave the page.';
    const bytes = Module.savedBytes();
    let lines = 0;
    for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10) ++lines;
    const pages = Math.floor(lines / PAGE_LINES);
    $('saved').textContent = bytes.length === 0
      ? 'VRTLCHAR.TXT is empty.'
      : 'VRTLCHAR.TXT: ' + pages + (pages === 1 ? ' character, ' : ' characters, ') +
        bytes.length + ' bytes.';
    const json = Module.jsonBytes().length;
    $('download').disabled = bytes.length === 0;
    $('json').disabled = json === 0;
    $('clear').disabled = bytes.length === 0 && json === 0;
    $('printing').disabled = pages === 0;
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
  $('download').addEventListener('click', function (e) {
    download(Module.savedBytes(), 'VRTLCHAR.TXT', 'text/plain');
    backToScreen(e);
  });
  $('json').addEventListener('click', function (e) {
    download(Module.jsonBytes(), 'VRTLCHAR.jsonl', 'application/x-ndjson');
    backToScreen(e);
  });
  // Printing: each stored character on a paper page of its own.
  function fillPrint() {
    const lines = savedText().split('\r\n');
    const pages = [];
    for (let at = 0; at + PAGE_LINES <= lines.length; at += PAGE_LINES) {
      const pre = document.createElement('pre');
      pre.textContent = lines.slice(at, at + PAGE_LINES).join('\n');
      pages.push(pre);
    }
    $('print').replaceChildren.apply($('print'), pages);
  }
  window.addEventListener('beforeprint', fillPrint);
  $('printing').addEventListener('click', function (e) {
    fillPrint();
    window.print();
    backToScreen(e);
  });
  $('clear').addEventListener('click', function (e) {
    if (window.confirm('Delete every character in VRTLCHAR.TXT and VRTLCHAR.jsonl?')) {
      clearing = true;
      Module.clearSaved().then(function () {
        clearing = false;
        showSaved();
      });
    }
    backToScreen(e);
  });

  // --- leaving a run ---------------------------------------------------------------
  // Until its character is stored, leaving a run loses it: the page asks.
  function losing() { return running && !kept; }
  function leaveGuard(e) {
    e.preventDefault();
    e.returnValue = '';
    return '';
  }
  const LOST = ' The character being made now is lost.';
  function leaveFor(url, question) {
    if (losing() && !window.confirm(question + LOST)) return false;
    window.removeEventListener('beforeunload', leaveGuard);
    window.location.href = url;
    return true;
  }
  // The page's address with `name` set to `value` (or taken out), and
  // without the other of ?seed= and ?code=.  A table's address keeps its
  // ?table= and ?player= for a run (their dice are its seed), and a code
  // goes without them (it holds the table).
  function address(name, value) {
    const url = new URL(window.location.href);
    const table = url.searchParams.has('table');
    url.searchParams.delete('seed');
    url.searchParams.delete('code');
    url.searchParams.delete('take-back');
    if (name === 'code') {
      url.searchParams.delete('table');
      url.searchParams.delete('player');
    }
    if (value !== undefined && !(table && name === 'seed')) url.searchParams.set(name, value);
    return url.toString();
  }
  function freshRun() { return address('seed'); }
  $('seed').addEventListener('click', function (e) {
    e.preventDefault();
    if (!leaveFor(this.href, 'Start this run again from its first page?')) backToScreen(e);
  });
  $('restart').addEventListener('click', function (e) {
    if (!leaveFor(freshRun(), 'Start over with a new character?')) backToScreen(e);
  });
  function again() { leaveFor(freshRun(), ''); }
  // "Take back the last answer": during a run, the program makes it again
  // up to the question of its last answer, keys not yet read dropped; once
  // it has ended, the run of the character's code up to its last answer,
  // in a fresh page.  Nothing is lost: the answers before it are kept.
  function takeBack() {
    if (!running) {
      if (page.code) leaveFor(address('code', page.code) + '&take-back=1', '');
      return;
    }
    if (!(page.answers > 0) || backAsked) return;
    backAsked = true;
    keys.length = 0;
    page.answers = 0;
    $('back').disabled = true;
    screensSeen = -1;  // the question is told as a new screen
    wakeProgram();
  }
  $('back').addEventListener('click', function (e) {
    takeBack();
    backToScreen(e);
  });
  $('again').addEventListener('click', again);
  $('copy').addEventListener('click', function (e) {
    navigator.clipboard.writeText(address('code', page.code)).catch(function () { /* refused */ });
    backToScreen(e);
  });

  // --- what a screen reader is told ----------------------------------------------------
  let screensSeen = -1;
  let lastRows = [];
  let barRow = 0;
  let barText = '';
  function rowsNow() {
    const out = [];
    for (let y = 0; y < rows; ++y) out.push(rowString(y, 0, VISIBLE_X).trimEnd());
    return out;
  }
  // Runs of spaces read as one.
  function words(text) { return text.replace(/\s+/g, ' ').trim(); }
  // The program's own line at the top of most screens.
  const HEADER = /^VORTEL Character Generator\s+Version /;
  // A new screen's title: its first line that the screen before did not
  // show, the program's header aside once the first screen has shown it.
  function titleLine(now) {
    const lines = now.map(function (t) { return words(spoken(t)); });
    const readable = function (t, y) {
      return t !== '' && !(y === 0 && lastRows.length > 0 && HEADER.test(t));
    };
    const first = lines.find(readable) || '';
    const fresh = lines.find(function (t, y) { return readable(t, y) && now[y] !== lastRows[y]; });
    return fresh || first;
  }
  // A menu's question: the nearest line above it.
  function question(now, menu) {
    for (let y = menu.top - 2; y >= 0; --y) {
      const t = words(spoken(now[y]));
      if (t !== '') return y === 0 && HEADER.test(t) ? '' : t;
    }
    return '';
  }
  // The lines that changed on the screen, read as a sighted player sees
  // them come (a question under the last answer, a new roll).
  function changedLines(now, except) {
    return now.map(function (t, y) {
      return t !== lastRows[y] && y !== except ? words(spoken(t)) : '';
    }).filter(function (t) { return t !== ''; });
  }
  function announce(text) {
    if (!text) return;
    // The same words again are still news (the region is emptied first).
    if (announcer.textContent === text) announcer.textContent = '';
    announcer.textContent = text;
    page.announced = text;
  }
  function markBar(menu) {
    const row = menu ? menu.bar : 0;
    if (row !== barRow) {
      if (barRow) rowEls[barRow - 1].removeAttribute('aria-selected');
      if (row) rowEls[row - 1].setAttribute('aria-selected', 'true');
    }
    const text = menu ? words(rowString(menu.bar - 1, menu.left - 1, menu.right)) : '';
    const moved = menu && (row !== barRow || text !== barText);
    barRow = row;
    barText = text;
    return moved ? text : '';
  }

  // The spending screen: two boxes side by side, the skills on the left
  // and the term's points on the right.
  const POINTS_LEFT = 'Points Remaining Free';
  function spendingScreen(now) {
    return now.some(function (t) { return t.includes(POINTS_LEFT) && BOX.test(t); });
  }
  function leftPane(text) { return words(panes(text)[1] || ''); }
  function rightPane(text) { return words(panes(text)[2] || ''); }
  // A skill's line: its name, the cost to raise it and its level ("-":
  // none yet), marked when its points were spent this term.
  function skillSaid(text) {
    const spent = text.includes('*');
    const m = /^(.*?\S)\s+(\d+)\s+(\S+)$/.exec(words(text.replace(/\*/g, ' ')));
    if (!m) return text;
    return m[1] + ', level ' + (m[3] === '-' ? 'none' : m[3]) + ', ' + m[2] + ' to raise' +
      (spent ? ', raised this term' : '');
  }
  function tellSpending(now, fresh, menu) {
    const skill = menu ? skillSaid(leftPane(now[menu.bar - 1])) : '';
    const right = now.map(rightPane).filter(function (t) { return t !== ''; });
    if (fresh) {
      return 'Skills, the left pane: ' + skill + '. ' + (right[0] || '') + ', the right pane: ' +
        right.slice(1).join('. ');
    }
    const said = [];
    const before = lastRows.map(rightPane);
    const skillNow = menu ? leftPane(now[menu.bar - 1]) : '';
    if (menu && (menu.bar !== barRow || skillNow !== leftPane(lastRows[menu.bar - 1] || ''))) {
      said.push(skill);
    }
    now.forEach(function (t, y) {
      const r = rightPane(t);
      if (r && r !== before[y]) said.push(r);
    });
    return said.join('. ');
  }

  // The colony and nation browsers: a record of fields ("Label [value]"),
  // another at each arrow key.
  const RECORD_FIELD = /^\s*(\S.*?)\s*\[([^\]_]*)\]\s*$/;
  function recordFields(now) {
    return now.map(function (t) { return RECORD_FIELD.exec(t); })
      .filter(function (m) { return m !== null; })
      .map(function (m) { return words(m[1]) + ' ' + words(m[2]); });
  }
  function browserScreen(now, menu) {
    return !menu && recordFields(now).length >= 3 &&
      !now.some(function (t) { return /\[[^\]]*_[^\]]*\]/.test(t); });
  }
  function tellBrowser(now, fresh) {
    const record = recordFields(now).join(', ');
    if (!fresh) return record;
    const rest = now.filter(function (t) { return !RECORD_FIELD.test(t); })
      .map(function (t) { return words(spoken(t)); })
      .filter(function (t) { return t !== '' && !HEADER.test(t); });
    return [record].concat(rest).join('. ');
  }

  // The sheet: its title, then its left column, then its right.
  const SHEET_SPLIT = 40;
  let sheetText = '';
  function showSheet(now) {
    const sheet = $('sheet');
    const shown = rows > SCREEN_ROWS;
    sheet.hidden = !shown;
    if (shown) rowsBox.setAttribute('aria-hidden', 'true');
    else rowsBox.removeAttribute('aria-hidden');
    if (!shown) return;
    // (The title's row, and a text across the columns' parting, is read whole.)
    const title = now.findIndex(function (t) { return t.trim() !== ''; });
    const left = [], right = [];
    now.forEach(function (t, y) {
      const across = t.charAt(SHEET_SPLIT - 1) !== ' ' && t.charAt(SHEET_SPLIT) !== ' ';
      if (y === title || across) left.push(words(t));
      else {
        left.push(words(t.slice(0, SHEET_SPLIT)));
        right.push(words(t.slice(SHEET_SPLIT)));
      }
    });
    const lines = left.concat(right).filter(function (t) { return t !== ''; });
    if (lines.join('\n') === sheetText) return;
    sheetText = lines.join('\n');
    const els = lines.map(function (t) {
      const p = document.createElement('p');
      p.textContent = t;
      return p;
    });
    sheet.replaceChildren.apply(sheet, els);
  }

  // The typed field the cursor is in ("Label [text___]"), shown to screen
  // readers as a text box.
  function showField(column, row, now) {
    const text = row >= 1 && row <= rows ? rowString(row - 1, 0, VISIBLE_X) : '';
    const at = column - 1;
    const open = text.lastIndexOf('[', at);
    const close = text.indexOf(']', at);
    const inside = open >= 0 && close > open && text.lastIndexOf(']', at - 1) < open;
    fieldEl.hidden = !inside || page.menu !== null || browserScreen(now, page.menu);
    if (fieldEl.hidden) return null;
    const label = text.slice(0, open).trim() || 'Field';
    fieldEl.setAttribute('aria-label', label);
    const value = text.slice(open + 1, close).replace(/_+\s*$/, '').trimEnd();
    if (fieldEl.textContent !== value) fieldEl.textContent = value;
    return { row: row, label: label, value: value };
  }
  // A field reached: its prompt and label; then each character typed into
  // it, or taken out.
  let fieldSaid = null;
  // (The prompt is the new screen's title, or the lines that came with a
  // screen's first field.)
  function tellField(field, fresh, title, now) {
    const was = fieldSaid;
    fieldSaid = field;
    if (!field) return '';
    if (!was || was.row !== field.row || was.label !== field.label || fresh) {
      const label = words(field.label);
      const prompt = fresh ? (title && !title.startsWith(label) ? [title] : [])
        : !was ? changedLines(now, field.row - 1) : [];
      return prompt.concat([label + ', text field' + (field.value ? ', ' + field.value : '')])
        .map(function (t, i, all) {
          return i < all.length - 1 && !/[.:?!]$/.test(t) ? t + '.' : t;
        }).join(' ');
    }
    if (field.value === was.value) return '';
    if (field.value.startsWith(was.value)) return field.value.slice(was.value.length);
    if (was.value.startsWith(field.value)) return was.value.slice(field.value.length) + ' deleted';
    return field.value;
  }

  // --- the cursor ---------------------------------------------------------------------------
  let cursorAt = null;
  function placeCursor() {
    if (!cursorAt || !page.cell) {
      cursorEl.hidden = true;
      return;
    }
    cursorEl.hidden = false;
    const x = (cursorAt.column - 1) * page.cell.width;
    const y = cursorAt.row * page.cell.height - Math.max(1, page.cell.height / 7);
    cursorEl.style.transform = 'translate(' + x + 'px,' + y + 'px)';
    cursorEl.className = 'f' + (attrs[(cursorAt.row - 1) * VISIBLE_X + cursorAt.column - 1] & 15);
  }

  // --- messages over the screen ---------------------------------------------------------------
  function showOverlay(text, button) {
    overlay.replaceChildren(document.createTextNode(text));
    if (button) {
      overlay.appendChild(document.createElement('br'));
      overlay.appendChild(button);
    }
    overlay.hidden = false;
  }
  // A refused seed, in the page's words.
  function seedProblem() {
    const text = page.seedText() || '';
    const shown = text.length > 24 ? text.slice(0, 24) + '\u2026' : text;
    const why = text.length >= 256 ? 'is too long'
      : !/^[0-9]+$/.test(text) ? 'is not a whole number'
        : 'is out of range';
    return 'The seed in the address (?seed=' + shown + ') ' + why + ': a seed is a whole ' +
      'number from 0 to ' + SEED_MAX + '. Take ?seed= out of the address for a new ' +
      'character, or put a seed there.';
  }

  // A refused ?code=, in the page's words.
  function codeProblem(why) {
    const text = page.codeText();
    const shown = text.length > 24 ? text.slice(0, 24) + '\u2026' : text;
    return 'The character code in the address (?code=' + shown + ') cannot be used: ' + why +
      '. Nothing was saved. Take ?code= out of the address for a new character.';
  }
  // The link that makes the character of `code` again.
  function codeLink(code) {
    const a = document.createElement('a');
    a.href = address('code', code);
    a.textContent = code;
    a.className = 'code';
    a.title = 'A link that makes this character again';
    return a;
  }

  // Resolves once the page has drawn what it was given: in the task after
  // the next frame (a tab out of sight draws no frames: after a moment).
  function drawn() {
    return new Promise(function (resolve) {
      requestAnimationFrame(function () { setTimeout(resolve, 0); });
      setTimeout(resolve, 100);
    });
  }

  // --- what the program calls ------------------------------------------------------
  const page = {
    cellsPainted: 0,   // cells repainted since the page opened
    paints: 0,         // repaints since the page opened
    bells: 0,
    keysSeen: 0,       // keys given to the program since the page opened
    given: [],         // their names, as the browser-keys layer reads them
    storedWrites: 0,   // writes of VRTLCHAR.TXT into the browser's storage
    status: null,      // the program's exit status once it has ended
    firstPaint: null,  // performance.now() of the first repaint
    firstDrawn: null,  // and once the frame holding it is drawn
    menu: null,        // the menu the program waits at: left, right, top, bottom, bar
    announced: '',     // the last words given to the live region
    cell: null,        // the cell's size in CSS pixels
    setCell: function (index, codePoint, attr) {
      chars[index] = codePoint === 0 ? 32 : codePoint;
      attrs[index] = attr;
      dirtyRows.add(Math.floor(index / VISIBLE_X));
    },
    painted: function (count) {
      renderDirty();
      this.cellsPainted += count;
      this.paints += 1;
      if (this.firstPaint === null) {
        this.firstPaint = performance.now();
        overlay.hidden = true;
        drawn().then(function () { page.firstDrawn = performance.now(); });
      }
    },
    drawn: drawn,
    setRows: function (n) {
      rows = n;
      for (let y = 0; y < VISIBLE_Y; ++y) rowEls[y].hidden = y >= n;
      screen.dataset.rows = String(n);
      // Only the sheet has more rows than the other screens.
      $('goon').hidden = n <= SCREEN_ROWS;
      $('stage').scrollTop = 0;
      fit();
    },
    answers: 0,        // the answers the run has been given, while it is asking
    // After each repaint: the cursor, the count of new screens, the menu
    // the program waits at (bar 0: none) and the answers given.
    setState: function (column, row, screens, left, right, top, bottom, bar, answers) {
      this.answers = answers;
      $('back').disabled = answers === 0 || backAsked;
      cursorAt = row >= 1 && row <= rows && column >= 1 && column <= VISIBLE_X
        ? { column: column, row: row } : null;
      placeCursor();
      this.menu = bar ? { left: left, right: right, top: top, bottom: bottom, bar: bar } : null;
      const now = rowsNow();
      const fresh = screens !== screensSeen;
      screensSeen = screens;
      const field = showField(column, row, now);
      showSheet(now);
      let said;
      if (spendingScreen(now)) {
        said = tellSpending(now, fresh, this.menu);
        markBar(this.menu);
      } else if (browserScreen(now, this.menu)) {
        said = now.join() !== lastRows.join() || fresh ? tellBrowser(now, fresh) : '';
        markBar(this.menu);
      } else {
        const moved = markBar(this.menu);
        const title = fresh ? titleLine(now) : '';
        said = tellField(field, fresh, title, now);
        if (!said && fresh) {
          const asked = this.menu ? question(now, this.menu) : '';
          // (The bar's line is told even where the screen before had it.)
          const line = this.menu ? barText : '';
          said = [title].concat(asked && asked !== title ? [asked] : [],
            line && line !== title ? [line] : []).join('. ');
        } else if (!said && moved) {
          said = moved;
        } else if (!said && !field) {
          // (Only the first few: a screen filled in place is told by its title.)
          said = changedLines(now, -1).slice(0, 4).join('. ');
        }
      }
      if (!field) fieldSaid = null;
      announce(said);
      lastRows = now;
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
    get waiting() { return keyWaiter !== null && keys.length === 0 && !backAsked; },
    get running() { return running; },
    TAKE_BACK: TAKE_BACK,
    takeKey: function () {
      if (backAsked) {
        backAsked = false;
        return TAKE_BACK;
      }
      return keys.length ? keys.shift() : null;
    },
    nextKey: function () {
      const now = page.takeKey();
      if (now !== null) return Promise.resolve(now);
      return new Promise(function (resolve) { keyWaiter = resolve; })
        .then(function () { return page.takeKey(); });
    },
    seedText: function () {
      return new URLSearchParams(window.location.search).get('seed');
    },
    codeText: function () {
      return new URLSearchParams(window.location.search).get('code');
    },
    // The address is a table's (?table= or ?player=).
    tableAsked: function () {
      const q = new URLSearchParams(window.location.search);
      return q.has('table') || q.has('player');
    },
    // A table's run: its dice come from the phrase and the player's name.
    tableUsed: function (player) {
      const line = $('tableline');
      line.hidden = false;
      line.textContent = 'Dice from the table\'s phrase, for ' + player;
    },
    code: null,        // the character code of the character filed
    held: null,        // how many answers it holds, in words ("27 answers")
    answersHeld: function (words) { this.held = words; },
    codeFiled: function (code) {
      this.code = code;
      $('codeline').replaceChildren(document.createTextNode('code '), codeLink(code));
      $('codeline').hidden = false;
      $('copy').hidden = !(navigator.clipboard && navigator.clipboard.writeText);
    },
    seedUsed: function (text) {
      const link = $('seed');
      link.href = address('seed', text);
      link.textContent = text;
      $('seedline').hidden = false;
      running = true;
      window.addEventListener('beforeunload', leaveGuard);
      $('restart').hidden = false;
      $('back').hidden = false;
    },
    stored: function () {
      this.storedWrites += 1;
      if (running && !clearing) {
        kept = true;
        window.removeEventListener('beforeunload', leaveGuard);
      }
      showSaved();
    },
    // The files changed otherwise: another tab stored them, or a store failed.
    filesChanged: function () { showSaved(); },
    finished: function (status, message) {
      this.status = status;
      running = false;
      window.removeEventListener('beforeunload', leaveGuard);
      $('restart').hidden = true;
      $('back').hidden = true;
      $('again').hidden = false;
      // (A run of a code that failed otherwise, a save, says so as any run does.)
      const tableRefused = status === 2 && this.paints === 0 && this.tableAsked() &&
        !/^(runtime|internal) error/.test(message);
      const codeRefused = status === 2 && this.codeText() !== null &&
        !/^(runtime|internal) error/.test(message);
      const seedRefused = status === 2 && this.paints === 0 && this.seedText() !== null;
      const words = tableRefused ? 'The table\'s link cannot be used: ' + message + '.'
        : codeRefused ? codeProblem(message) : seedRefused ? seedProblem()
        : message ? 'The run ended: ' + message : 'The run has ended.';
      $('state').textContent = words;
      if (status === 0 && !message) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = 'Make another character';
        button.addEventListener('click', again);
        showOverlay('The program has ended; the character is in VRTLCHAR.TXT. ' +
          'To make another character, press the button below.', button);
        if (this.code) {
          const line = document.createElement('span');
          line.append(' Its code, a link that makes it again: ', codeLink(this.code));
          if (this.held) line.append(' (' + this.held + ')');
          overlay.insertBefore(line, overlay.firstElementChild);
          const back = document.createElement('button');
          back.type = 'button';
          back.id = 'take-back';
          back.textContent = 'Take back the last answer';
          back.addEventListener('click', takeBack);
          overlay.append(' ', back);
        }
      } else {
        showOverlay(words);
      }
      fieldEl.hidden = true;
      cursorAt = null;
      placeCursor();
      $('goon').hidden = true;
      // On a touch screen the stored characters take the key bar's place.
      if (!keyBar.hidden) {
        keyBar.hidden = true;
        $('stored').appendChild($('files'));
        $('stored').hidden = false;
        layout();
      }
      showSaved();
    },
    // The screen's rows as text, for scripts and tests.
    rowText: function (y) { return rowEls[y - 1].textContent; },
    savedText: savedText,
  };
  globalThis.VortelPage = page;

  // The screen is measured and fitted once the page is parsed, so that the
  // program's script has already set its program and stored files loading;
  // at the latest, before the program runs.
  let screenStarted = false;
  // While a run is on, Tab stays in the screen: its label names the access
  // keys that reach the page's buttons.
  function nameAccessKeys() {
    const named = Array.from(document.querySelectorAll('#bar [accesskey]'))
      .map(function (b) { return b.accessKey.toUpperCase() + ' ' + b.textContent.trim(); });
    screen.setAttribute('aria-label', screen.getAttribute('aria-label') + '. During a run ' +
      'the page\'s buttons are reached by their access keys (Alt+Shift and the key; ' +
      'Control+Option on a Mac): ' + named.join(', ') + '.');
  }
  function startScreen() {
    if (screenStarted) return;
    screenStarted = true;
    nameAccessKeys();
    measureFont();
    layout();
    renderDirty();
    screen.focus();
  }
  document.addEventListener('DOMContentLoaded', startScreen);
  globalThis.Module = {
    preRun: [startScreen],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) {
      const words = 'The program could not run in this browser: ' + what;
      $('state').textContent = words;
      showOverlay(words);
    },
  };
})();
