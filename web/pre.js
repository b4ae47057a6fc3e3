// Runs inside the program's module: keeps the current folder (/play, where
// VRTLCHAR.TXT is written) in the browser's IndexedDB.
(function () {
  const FOLDER = '/play';
  const SAVED = FOLDER + '/VRTLCHAR.TXT';
  const JSON_LINES = FOLDER + '/VRTLCHAR.jsonl';
  let saving = null;   // the promise of the storage write under way
  let again = false;   // a further write is wanted after it

  function syncToStorage() {
    if (saving) {
      again = true;
      return saving;
    }
    saving = new Promise(function (resolve) {
      FS.syncfs(false, function (err) {
        if (err) {
          console.error('VRTLCHAR.TXT could not be stored: ' + err);
          Module.storageProblem = String(err);
        }
        resolve();
      });
    }).then(function () {
      saving = null;
      if (again) {
        again = false;
        return syncToStorage();
      }
      if (globalThis.VortelPage) globalThis.VortelPage.stored();
    });
    return saving;
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(FOLDER);
    FS.mount(IDBFS, {}, FOLDER);
    addRunDependency('vortel-storage');
    FS.syncfs(true, function (err) {
      if (err) {
        // Without the browser's storage the files last as long as the page.
        console.error('the stored VRTLCHAR.TXT could not be read: ' + err);
        Module.storageProblem = String(err);
      }
      FS.chdir(FOLDER);
      // The program closes a file once the page (or its line) is wholly
      // written.
      // (Storing reads the files too: only a close after writing counts.)
      const close = FS.close;
      FS.close = function (stream) {
        const path = stream.path;
        const written = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
        const result = close.apply(this, arguments);
        if (written && (path === SAVED || path === JSON_LINES)) syncToStorage();
        return result;
      };
      removeRunDependency('vortel-storage');
    });
  });

  Module.savePending = function () { return saving !== null; };
  Module.settleSaves = function () { return saving || Promise.resolve(); };
  function bytesOf(path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return new Uint8Array(0);
    }
  }
  // The stored files' bytes (an empty array when there is none).
  Module.savedBytes = function () { return bytesOf(SAVED); };
  Module.jsonBytes = function () { return bytesOf(JSON_LINES); };
  // Both go: the JSON Lines hold the same characters as VRTLCHAR.TXT.
  Module.clearSaved = function () {
    [SAVED, JSON_LINES].forEach(function (path) {
      try {
        FS.unlink(path);
      } catch (e) { /* nothing to clear */ }
    });
    return syncToStorage();
  };
})();
