// The score table's lasting home in the browser. The game reads and writes /data in memory with
// its ordinary file code; here /data is filled from localStorage before main and every file the
// game reports saved is put back, whole. localStorage rather than IndexedDB: setItem is
// synchronous and replaces a value in one step, so a reload or a closed tab right after a save
// leaves the old table or the new one, never half of each and never a save still in flight.
(function () {
  'use strict';
  var folder = '/data';
  var prefix = 'tattoo/';

  function storage() {
    // Reading the property itself throws where storage is switched off.
    try {
      return window.localStorage || null;
    } catch (e) {
      return null;
    }
  }

  // Said to the player once (tattoo-page.js shows it), and in the console.
  function tell(topic, text) {
    if (typeof window !== 'undefined' && window.tattooNotice) {
      window.tattooNotice(topic, text);
    }
  }
  var notKept = 'Scores will not be kept: this browser does not let the page store them.';

  // A stored name the data folder can hold as a file of its own ("tattoo/.." cannot).
  function plainName(name) {
    return /^[\w.-]+$/.test(name) && name !== '.' && name !== '..';
  }

  function toHex(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) {
      text += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
    }
    return text;
  }

  function fromHex(text) {
    if (typeof text !== 'string' || text.length % 2 !== 0 || /[^0-9a-f]/.test(text)) {
      return null;
    }
    var bytes = new Uint8Array(text.length / 2);
    for (var i = 0; i < bytes.length; ++i) {
      bytes[i] = parseInt(text.substr(2 * i, 2), 16);
    }
    return bytes;
  }

  function nameOf(path) {
    return path.indexOf(folder + '/') === 0 ? path.substr(folder.length + 1) : null;
  }

  // One stored value into the folder. A value that is not ours to decode (damaged, or written
  // by something else) is left out, as a missing file is: the game starts from its built-in
  // table and its next save replaces the value.
  function place(name, value) {
    var path = folder + '/' + name;
    try {
      FS.unlink(path);
    } catch (e) {
      // not there yet
    }
    if (value === null) {
      return;
    }
    var bytes = fromHex(value);
    if (bytes === null) {
      tell('damaged', 'The saved scores could not be read; the next game starts a new table.');
      return;
    }
    FS.writeFile(path, bytes);
  }

  function fill() {
    try {
      FS.mkdirTree(folder);
    } catch (e) {
      // made by the page already
    }
    var store = storage();
    if (!store) {
      tell('storage', notKept);
      return;
    }
    var count = 0;
    try {
      count = store.length;
    } catch (e) {
      tell('storage', notKept);
      return;
    }
    // Each key on its own: one the folder cannot take leaves the others to be read.
    for (var i = 0; i < count; ++i) {
      try {
        var key = store.key(i);
        var name = key && key.indexOf(prefix) === 0 ? key.substr(prefix.length) : null;
        if (name !== null && plainName(name)) {
          place(name, store.getItem(key));
        }
      } catch (e) {
        console.warn('tattoo: a saved score file could not be read (' + e + ')');
      }
    }
  }

  Module['tattooKeepDataFile'] = function (path) {
    var name = nameOf(path);
    var store = storage();
    if (name === null) {
      return;
    }
    if (!store) {
      tell('storage', notKept);
      return;
    }
    try {
      store.setItem(prefix + name, toHex(FS.readFile(path)));
    } catch (e) {
      // Full or switched off: the table stays in memory for this visit, the stored one is kept.
      console.warn('tattoo: the scores could not be saved (' + e + ')');
      tell('storage', 'Scores will not be kept: the browser\'s storage for this page is full or ' +
                      'switched off.');
    }
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], [fill]);

  if (typeof window !== 'undefined') {
    // Another tab of the game saved: the next read here sees its table, as a second copy of the
    // desktop game sees the file the first one wrote.
    window.addEventListener('storage', function (event) {
      if (event.storageArea !== storage() || typeof FS === 'undefined' ||
          (event.key !== null && event.key.indexOf(prefix) !== 0)) {
        return;
      }
      try {
        if (event.key === null) {
          // Storage cleared: as if the files were deleted.
          FS.readdir(folder).forEach(function (name) {
            if (name !== '.' && name !== '..') {
              place(name, null);
            }
          });
          return;
        }
        var name = event.key.substr(prefix.length);
        if (plainName(name)) {
          place(name, event.newValue);
        }
      } catch (e) {
        console.warn('tattoo: the scores of another tab could not be taken (' + e + ')');
      }
    });

    // For the page's tests: the bytes of a file in the data folder as hex, or null.
    window.tattooDataFile = function (name) {
      try {
        return toHex(FS.readFile(folder + '/' + name));
      } catch (e) {
        return null;
      }
    };
  }
})();
