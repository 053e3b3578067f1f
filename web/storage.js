// The game's working folder in the page, /zorvants, is kept in the browser's storage
// (IndexedDB): its save, its ghosts and the player's circuits outlast a reload and a restart of
// the browser. The assets the page brings are in /assets, reached from the folder through the
// link ./assets, and are never copied into the storage.
//
// The storage is shared by every tab of the browser's profile, so a tab only ever writes the
// files it changed and only removes the files it loaded or stored and then deleted itself: a file
// another tab stored stays, even one this tab never saw. A tab that could not read the storage
// writes nothing at all, since it cannot tell its own files from the ones it failed to read.
// Reads and writes take the lock 'zorvants-storage' (Web Locks), so a tab that starts the game
// reads only once the writes of the tab that played before it are in.
var PageStorage = (function () {
    var folder = '/zorvants';
    var assetsLink = folder + '/assets';
    // The database and its layout are the ones earlier pages wrote through emscripten's IDBFS, so
    // what they stored is read as it is.
    var databaseName = folder;
    var databaseVersion = 21;
    var storeName = 'FILE_DATA';
    var lockName = 'zorvants-storage';
    // The game's own files are far smaller; a storage holding more is not the game's.
    var maxBytes = 64 * 1024 * 1024;
    var maxFiles = 10000;
    // A storage that does not answer within this is taken as one that could not be read.
    var loadMilliseconds = 20000;

    var database = null;
    // The files this tab may write over or remove: path -> the time of the version stored.
    var kept = new Map();
    // When the last write looked at the folder; a file changed since is written again, even
    // within the same millisecond as its stored time.
    var lookedAt = 0;
    var broken = '';
    var stopped = false;
    var pending = false;
    var running = false;
    var settled = [];

    function Reason(error)
    {
        if (error && error.name && error.message) {
            return error.name + ': ' + error.message;
        }
        return String(error && (error.message || error.name) || error || 'no reason given');
    }

    // Runs task holding the storage's lock. Browsers without Web Locks (a page not served over
    // https or from this computer) run it at once.
    function WithStorageLock(task, signal)
    {
        if (!navigator.locks) {
            return Promise.resolve().then(task);
        }
        return navigator.locks.request(lockName, signal ? { signal: signal } : {}, task);
    }

    function Within(promise, milliseconds, what)
    {
        return new Promise(function (resolve, reject) {
            var timer = setTimeout(function () {
                reject(new Error(what + ' did not answer within ' + milliseconds / 1000 + ' s'));
            }, milliseconds);
            promise.then(function (value) {
                clearTimeout(timer);
                resolve(value);
            }, function (error) {
                clearTimeout(timer);
                reject(error);
            });
        });
    }

    function OpenDatabase()
    {
        return new Promise(function (resolve, reject) {
            var request = indexedDB.open(databaseName, databaseVersion);
            request.onupgradeneeded = function () {
                var opened = request.result;
                var files = opened.objectStoreNames.contains(storeName) ?
                    request.transaction.objectStore(storeName) : opened.createObjectStore(storeName);
                if (!files.indexNames.contains('timestamp')) {
                    files.createIndex('timestamp', 'timestamp', { unique: false });
                }
            };
            request.onsuccess = function () {
                var opened = request.result;
                // A newer page that needs the database changed gets it; this tab's writes then
                // fail, and say so.
                opened.onversionchange = function () {
                    opened.close();
                };
                resolve(opened);
            };
            request.onerror = function (event) {
                event.preventDefault();
                reject(request.error);
            };
        });
    }

    // A stored entry as the folder takes it, or an error naming what is wrong with it.
    function CheckedEntry(path, entry)
    {
        var damaged = new Error('the stored file ' + path + ' is damaged');
        damaged.name = 'DataError';
        if (typeof path !== 'string' || path.indexOf(folder + '/') !== 0 ||
            path.split('/').some(function (part, index) {
                return index > 0 && (part === '' || part === '.' || part === '..');
            }) ||
            !entry || !(entry.timestamp instanceof Date) || isNaN(entry.timestamp.getTime()) ||
            typeof entry.mode !== 'number') {
            throw damaged;
        }
        if (FS.isDir(entry.mode)) {
            return { path: path, directory: true, mode: entry.mode, time: entry.timestamp.getTime() };
        }
        if (!FS.isFile(entry.mode) || !(entry.contents instanceof Uint8Array)) {
            throw damaged;
        }
        return { path: path, directory: false, mode: entry.mode, time: entry.timestamp.getTime(),
            contents: entry.contents };
    }

    // Every entry of the storage, read in one transaction.
    function ReadStored(opened)
    {
        return new Promise(function (resolve, reject) {
            var entries = [];
            var bytes = 0;
            var failure = null;
            var transaction = opened.transaction([storeName], 'readonly');
            transaction.oncomplete = function () {
                resolve(entries);
            };
            transaction.onabort = function () {
                reject(failure || transaction.error || new Error('the read was abandoned'));
            };
            transaction.objectStore(storeName).openCursor().onsuccess = function (event) {
                var cursor = event.target.result;
                if (!cursor) {
                    return;
                }
                try {
                    // The folder's link to the assets is the page's, not the player's.
                    if (cursor.key !== assetsLink && String(cursor.key).indexOf(assetsLink + '/') !== 0) {
                        var entry = CheckedEntry(cursor.key, cursor.value);
                        bytes += entry.directory ? 0 : entry.contents.length;
                        entries.push(entry);
                        if (bytes > maxBytes || entries.length > maxFiles) {
                            throw new Error('the storage holds more than the game keeps (over ' +
                                maxFiles + ' files or ' + maxBytes / 1048576 + ' MiB)');
                        }
                    }
                    cursor.continue();
                } catch (error) {
                    failure = error;
                    transaction.abort();
                }
            };
        });
    }

    // The stored files into the folder, folders before the files in them. A folder's time is
    // set once its files are in, as making them changes it.
    function Unpack(entries)
    {
        entries.sort(function (a, b) {
            return a.path < b.path ? -1 : (a.path > b.path ? 1 : 0);
        });
        entries.forEach(function (entry) {
            if (entry.directory) {
                FS.mkdirTree(entry.path, entry.mode);
            } else {
                FS.mkdirTree(PATH.dirname(entry.path));
                FS.writeFile(entry.path, entry.contents, { canOwn: true });
            }
            FS.chmod(entry.path, entry.mode);
        });
        entries.forEach(function (entry) {
            FS.utime(entry.path, entry.time, entry.time);
            kept.set(entry.path, entry.time);
        });
    }

    // The player's files in the folder: path -> { time, mode, directory }. Links (the assets)
    // and devices are left out.
    function LocalFiles()
    {
        var found = new Map();
        var folders = [folder];
        while (folders.length) {
            var parent = folders.pop();
            FS.readdir(parent).forEach(function (name) {
                if (name === '.' || name === '..') {
                    return;
                }
                var path = parent + '/' + name;
                var status = FS.lstat(path);
                var directory = FS.isDir(status.mode);
                if (directory || FS.isFile(status.mode)) {
                    found.set(path, { time: status.mtime.getTime(), mode: status.mode, directory: directory });
                }
                if (directory) {
                    folders.push(path);
                }
            });
        }
        return found;
    }

    // Writes the files changed since they were stored and removes those of this tab's that are
    // gone, in one transaction.
    function StoreOnce()
    {
        var lookedNow = Date.now();
        var local = LocalFiles();
        var written = [];
        var removed = [];
        local.forEach(function (file, path) {
            if (kept.get(path) !== file.time || file.time >= lookedAt) {
                written.push(path);
            }
        });
        kept.forEach(function (time, path) {
            if (!local.has(path)) {
                removed.push(path);
            }
        });
        if (!written.length && !removed.length) {
            lookedAt = lookedNow;
            return Promise.resolve();
        }
        return new Promise(function (resolve, reject) {
            var transaction = database.transaction([storeName], 'readwrite');
            var files = transaction.objectStore(storeName);
            written.forEach(function (path) {
                var file = local.get(path);
                var entry = { timestamp: new Date(file.time), mode: file.mode };
                if (!file.directory) {
                    entry.contents = FS.readFile(path);
                }
                files.put(entry, path);
            });
            removed.forEach(function (path) {
                files.delete(path);
            });
            transaction.oncomplete = function () {
                written.forEach(function (path) {
                    kept.set(path, local.get(path).time);
                });
                removed.forEach(function (path) {
                    kept.delete(path);
                });
                lookedAt = lookedNow;
                resolve();
            };
            transaction.onabort = function () {
                reject(transaction.error || new Error('the write was abandoned'));
            };
        });
    }

    // Stores until no change is left, all under one hold of the lock, so a tab that takes the
    // game over reads the changes made here before it was handed the game.
    function StoreAll()
    {
        if (!pending) {
            return Promise.resolve();
        }
        pending = false;
        return Promise.resolve().then(StoreOnce).then(function () {
            Module.filesKept++;
        }, function (error) {
            console.error('zorvants: the browser storage could not be written:', error);
            Module.warnPlayer('The browser\'s storage could not be written (' + Reason(error) +
                '): the game\'s latest records may be lost when this page closes.');
        }).then(StoreAll);
    }

    // A change handed over after the last write looked at the folder, but before the lock was
    // let go, is stored now.
    function Settle()
    {
        running = false;
        if (pending && !stopped) {
            Module.keepFiles();
            return;
        }
        pending = false;
        var waiting = settled;
        settled = [];
        waiting.forEach(function (resolve) {
            resolve();
        });
    }

    Module.filesKept = 0;
    // Called by the game after each change of a file: the change goes into the storage now, as a
    // tab that closes runs no code. Changes made while one is being stored are stored after it.
    Module.keepFiles = function () {
        if (broken || stopped || !database) {
            return;
        }
        pending = true;
        if (running) {
            return;
        }
        running = true;
        WithStorageLock(function () {
            // A tab that lost the game while it waited for the lock leaves the storage to the
            // tab that took it.
            if (stopped) {
                pending = false;
                return null;
            }
            return StoreAll();
        }).then(Settle, function (error) {
            console.error('zorvants: the browser storage could not be written:', error);
            Settle();
        });
    };
    Module.storingFiles = function () {
        return running || pending;
    };

    return {
        // Reads the storage into the folder; resolves once done or failed, never rejects. A
        // failure is said on the page, and the tab then writes nothing.
        Load: function () {
            var late = false;
            FS.mkdirTree(folder);
            var giveUp = window.AbortController ? new AbortController() : null;
            var reading = WithStorageLock(function () {
                if (late) {
                    return null;
                }
                return OpenDatabase().then(function (opened) {
                    return ReadStored(opened).then(function (entries) {
                        return { opened: opened, entries: entries };
                    }, function (error) {
                        opened.close();
                        throw error;
                    });
                });
            }, giveUp && giveUp.signal);
            return Within(reading, loadMilliseconds, 'the browser\'s storage').then(function (read) {
                Unpack(read.entries);
                database = read.opened;
                lookedAt = Date.now();
            }).catch(function (error) {
                late = true;
                if (giveUp) {
                    giveUp.abort();
                }
                broken = Reason(error);
                console.error('zorvants: the browser storage could not be read:', error);
                Module.warnPlayer('The browser\'s storage could not be read (' + broken + '), so this ' +
                    'tab stores nothing in it and what it holds stays as it was. Reload the page to try again.');
            }).then(function () {
                try {
                    FS.symlink('/assets', assetsLink);
                } catch (e) {
                    // Already there.
                }
                FS.chdir(folder);
            });
        },
        // No more writes from this tab, once those under way are in.
        Stop: function () {
            stopped = true;
        },
        // Resolves once every change handed over so far is stored (or failed to be).
        Settled: function () {
            return new Promise(function (resolve) {
                if (!running && !pending) {
                    resolve();
                } else {
                    settled.push(resolve);
                }
            });
        },
    };
})();
