// The page's own storage (localStorage) for the app's kept state: one text under a key. The
// browser may refuse it (storage switched off, a private window, a full quota); each call then
// holds the reason for the C++ side to read.
mergeInto(LibraryManager.library, {
  $KeptStorage: {
    held: '',  // the text read last, or the reason the last call failed
    reason: function(error) {
      var name = error && error.name;
      if (name === 'QuotaExceededError') return 'the browser refused the space it needs';
      if (name === 'SecurityError') return 'the browser keeps nothing for this page';
      return 'the browser refused it (' + String(name || error) + ')';
    },
  },

  // The length in bytes of the text under `key`, held for gaslaws_storage_take; -1 for none, -2
  // when the storage refused (its reason held).
  gaslaws_storage_read__deps: ['$KeptStorage'],
  gaslaws_storage_read: function(key) {
    try {
      var text = window.localStorage.getItem(UTF8ToString(key));
      if (text === null) return -1;
      KeptStorage.held = text;
      return lengthBytesUTF8(text);
    } catch (error) {
      KeptStorage.held = KeptStorage.reason(error);
      return -2;
    }
  },

  // Copies what the last call held into `into` (`size` bytes with the closing zero).
  gaslaws_storage_take__deps: ['$KeptStorage'],
  gaslaws_storage_take: function(into, size) {
    stringToUTF8(KeptStorage.held, into, size);
    KeptStorage.held = '';
  },

  // Puts `text` under `key`; `from`, unless null, is removed in the same step (a move). 1, or 0
  // with the reason held.
  gaslaws_storage_write__deps: ['$KeptStorage'],
  gaslaws_storage_write: function(key, text, from) {
    try {
      var storage = window.localStorage;
      if (from) {
        var moved = storage.getItem(UTF8ToString(from));
        storage.setItem(UTF8ToString(key), moved === null ? '' : moved);
        storage.removeItem(UTF8ToString(from));
      } else {
        storage.setItem(UTF8ToString(key), UTF8ToString(text));
      }
      return 1;
    } catch (error) {
      KeptStorage.held = KeptStorage.reason(error);
      return 0;
    }
  },

  // Whether a text is kept under `key`.
  gaslaws_storage_has: function(key) {
    try {
      return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
    } catch (error) {
      return 0;
    }
  },
});
