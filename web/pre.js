// Runs inside the program's module: keeps VRTLCHAR.TXT and VRTLCHAR.jsonl,
// which the program writes in the current folder (/play), in the browser's
// IndexedDB, in the database and the form IDBFS keeps a folder in (the form
// earlier pages stored them in).
//
// Every tab of the site shares the stored files.  Around each filing of a
// character (web/web_main.cpp) a tab takes the lock every tab of the site
// shares, reads both files afresh from storage, lets the program add its
// record, stores both again in one transaction and only then lets go: no
// tab writes back a copy it read before another tab's record.  Where the
// Web Locks API is missing (a page served over plain http from another
// machine) the lock holds within the tab only, and other tabs are kept out
// only by the fresh read coming just before the filing and the store just
// after it.
(function () {
  const FOLDER = '/play';
  const SAVED = FOLDER + '/VRTLCHAR.TXT';
  const JSON_LINES = FOLDER + '/VRTLCHAR.jsonl';
  const FILES = [SAVED, JSON_LINES];
  // The name of the lock, and of the channel a tab tells the others on
  // when it has stored the files.
  const SHARED_NAME = 'vortelgen-stored-files';

  let writing = null;      // the store under way
  let fresh = false;       // the files here were read under the lock now held
  let unstored = false;    // the files here hold a record storage does not
  let letGoOfFiling = null;
  let tabTurn = Promise.resolve();  // the lock within the tab, without Web Locks
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(SHARED_NAME) : null;

  function problem(text) {
    console.error(text);
    Module.storageProblem = text;
  }
  function page() { return globalThis.VortelPage; }

  // Resolves, once the lock is held, with the function that lets go of it.
  function takeLock() {
    let letGo;
    const held = new Promise(function (resolve) { letGo = resolve; });
    function inTab() {
      const before = tabTurn;
      tabTurn = before.then(function () { return held; });
      return before.then(function () { return letGo; });
    }
    if (!(navigator.locks && navigator.locks.request)) return inTab();
    return new Promise(function (granted) {
      navigator.locks.request(SHARED_NAME, function () {
        granted(letGo);
        return held;
      }).catch(function (err) {
        console.error('the lock on the stored files could not be taken: ' + err);
        inTab().then(granted);
      });
    });
  }
  function underLock(work) {
    return takeLock().then(function (letGo) {
      return Promise.resolve().then(work).finally(letGo);
    });
  }

  // --- the browser's storage: both files in one transaction ---------------
  // Resolves with the database, or rejects.
  function database() {
    return new Promise(function (resolve, reject) {
      // (IDBFS would stop the program where there is no IndexedDB at all.)
      if (typeof indexedDB === 'undefined') throw new Error('this browser has no IndexedDB');
      IDBFS.getDB(FOLDER, function (err, db) {
        if (err || !db) reject(err || new Error('IndexedDB did not open'));
        else resolve(db);
      });
    });
  }
  // Runs `work(store)` in one transaction; resolves with null once it is
  // complete, or with what went wrong.  A database that failed is opened
  // afresh next time.
  function transaction(mode, work) {
    return database().then(function (db) {
      return new Promise(function (resolve) {
        let tx;
        try {
          tx = db.transaction([IDBFS.DB_STORE_NAME], mode);
          tx.oncomplete = function () { resolve(null); };
          tx.onabort = function () { resolve(tx.error || new Error('the transaction was aborted')); };
          work(tx.objectStore(IDBFS.DB_STORE_NAME));
        } catch (e) {
          try { if (tx) tx.abort(); } catch (ignored) { /* already over */ }
          resolve(e);
        }
      });
    }, function (err) { return err; }).then(function (err) {
      if (!err) return null;
      const db = IDBFS.dbs[FOLDER];
      delete IDBFS.dbs[FOLDER];
      try { if (db) db.close(); } catch (e) { /* closed already */ }
      return String(err);
    });
  }
  // Both stored files as storage holds them now, read in one transaction:
  // resolves with { entries } or with { err }.
  function fetchStored() {
    const entries = {};
    return transaction('readonly', function (store) {
      FILES.forEach(function (path) {
        store.get(path).onsuccess = function (e) { entries[path] = e.target.result; };
      });
    }).then(function (err) { return err ? { err: err } : { entries: entries }; });
  }
  // The files fetched into the folder; a file not stored goes from it.
  // Returns null or what went wrong.
  function placeStored(entries) {
    try {
      FILES.forEach(function (path) {
        const entry = entries[path];
        if (entry && FS.isFile(entry.mode)) {
          FS.writeFile(path, new Uint8Array(entry.contents));
          FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
        } else {
          try { FS.unlink(path); } catch (e) { /* not here either */ }
        }
      });
    } catch (e) {
      return String(e);
    }
    return null;
  }
  // Both stored files into the folder.  Nothing here changes unless both
  // were read.  Resolves with null or with what went wrong.
  function readStored() {
    return fetchStored().then(function (got) { return got.err || placeStored(got.entries); });
  }
  // Both files from the folder into storage, a missing one taken out of it.
  function storeFiles() {
    return transaction('readwrite', function (store) {
      FILES.forEach(function (path) {
        let stat = null;
        try { stat = FS.stat(path); } catch (e) { /* not in the folder */ }
        if (stat) store.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
        else store.delete(path);
      });
    });
  }
  // Tells the other tabs of the site to read the files afresh.
  function announce() {
    if (channel) channel.postMessage('stored');
  }
  // The program waits on what the filing and its screens do here: it
  // never fails.
  function surely(promise) {
    return promise.catch(function (e) { problem('the browser\'s storage failed: ' + e); });
  }
  // Keeps `store` as the store under way until it is over.
  function track(store) {
    const kept = surely(store).then(function () { if (writing === kept) writing = null; });
    writing = kept;
    return kept;
  }

  // The stored files are read for the page from as soon as this script has
  // run (IDBFS is defined below it), while the program is compiled and
  // starts: only its filing reads or writes them, and that reads them
  // afresh.  This read needs no lock: one transaction holds both files as
  // one filing or clearing stored them.
  const firstRead = Promise.resolve().then(fetchStored);
  let startFiles;
  const started = new Promise(function (resolve) { startFiles = resolve; });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // A folder of memory, not an IDBFS mount: there a file's fsync would
    // store the whole folder on its own, outside the lock.
    FS.mkdir(FOLDER);
    FS.chdir(FOLDER);
    firstRead.then(function (got) {
      const err = got.err || placeStored(got.entries);
      // Without the browser's storage the files last as long as the page.
      if (err) problem('the stored VRTLCHAR.TXT could not be read: ' + err);
      Module.storedFilesRead = true;
      startFiles();
      page().filesChanged();
    });
  });

  // Before the program files a character.
  Module.beginFiling = function () {
    // (After the first read, which would otherwise put older files back.)
    return surely(started.then(takeLock).then(function (letGo) {
      letGoOfFiling = letGo;
      fresh = false;
      // A record that could not be stored stays: it is not read over.
      if (unstored) return null;
      return readStored().then(function (err) {
        if (err) problem('VRTLCHAR.TXT could not be read afresh, so this character is not stored: ' + err);
        else fresh = true;
      });
    }));
  };
  // After it, before its next screen: the files are stored with the new
  // record, or the record stays in the page.
  Module.endFiling = function (filed) {
    const letGo = letGoOfFiling || function () {};
    const read = fresh;
    // The new record's character code, from its JSON line (the last).
    let code = null;
    if (filed) {
      try {
        const lines = new TextDecoder().decode(Module.jsonBytes()).trimEnd().split('\n');
        code = JSON.parse(lines[lines.length - 1]).code || null;
      } catch (e) { /* no line, no code */ }
    }
    letGoOfFiling = null;
    fresh = false;
    let store = Promise.resolve(null);
    if (filed && read) store = storeFiles();
    else if (filed) store = Promise.resolve('not read afresh');
    const stored = store.then(function (err) {
      if (filed && err) {
        unstored = true;
        // (What kept the files from being read afresh is shown already.)
        if (read) problem('this character could not be stored: ' + err);
      } else if (filed) {
        unstored = false;
        Module.storageProblem = undefined;
        announce();
      }
      return err;
    });
    return track(stored.finally(letGo).then(function (err) {
      if (code) page().codeFiled(code);
      if (filed && !err) page().stored();
      else page().filesChanged();
    }));
  };
  // Another tab stored the files: this one shows them, and its downloads
  // hold them.
  if (channel) {
    channel.onmessage = function () {
      // (Before the folder holds the first files, there is nothing to renew.)
      started.then(function () {
        return underLock(function () { return unstored ? null : readStored(); });
      }).then(function (err) {
        if (err) console.error('VRTLCHAR.TXT could not be read afresh: ' + err);
        page().filesChanged();
      });
    };
  }

  Module.savePending = function () { return writing !== null; };
  Module.settleSaves = function () { return writing || Promise.resolve(); };
  function bytesOf(path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return new Uint8Array(0);
    }
  }
  // The files' bytes (an empty array when there is none).
  Module.savedBytes = function () { return bytesOf(SAVED); };
  Module.jsonBytes = function () { return bytesOf(JSON_LINES); };
  // Both go: the JSON Lines hold the same characters as VRTLCHAR.TXT.
  Module.clearSaved = function () {
    // (After the first read, which would otherwise put the files back.)
    return track(started.then(function () {
      return underLock(function () {
        FILES.forEach(function (path) {
          try {
            FS.unlink(path);
          } catch (e) { /* nothing to clear */ }
        });
        return storeFiles();
      });
    }).then(function (err) {
      if (err) {
        problem('VRTLCHAR.TXT could not be cleared in the browser\'s storage: ' + err);
        page().filesChanged();
        return;
      }
      unstored = false;
      announce();
      page().stored();
    }));
  };
})();
