// The game's working folder in the page, /zorvants, is kept in the browser's storage
// (IndexedDB): its save, its ghosts and the player's circuits outlast a reload and a restart of
// the browser. The assets the page brings are in /assets, reached from the folder through the
// link ./assets, and are never copied into the storage.
(function () {
    var folder = '/zorvants';
    var assetsLink = folder + '/assets';
    var syncing = false;
    var again = false;

    // The storage's walk follows links, so the assets would be stored with every change, and a
    // load from storage would remove them as files the storage does not hold. (IDBFS exists
    // only once the runtime is being set up, after this script.)
    function LeaveAssetsOut() {
        var getLocalSet = IDBFS.getLocalSet;
        IDBFS.getLocalSet = function (mount, callback) {
            getLocalSet(mount, function (error, set) {
                if (!error) {
                    Object.keys(set.entries).forEach(function (path) {
                        if (path === assetsLink || path.indexOf(assetsLink + '/') === 0) {
                            delete set.entries[path];
                        }
                    });
                }
                callback(error, set);
            });
        };
    }

    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
        LeaveAssetsOut();
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
        addRunDependency('zorvants-storage');
        // The game reads its save once it starts, so it starts once the storage is loaded.
        FS.syncfs(true, function (error) {
            if (error) {
                console.error('zorvants: the browser storage could not be read:', error);
            }
            try {
                FS.symlink('/assets', assetsLink);
            } catch (e) {
                // Already there.
            }
            FS.chdir(folder);
            removeRunDependency('zorvants-storage');
        });
    });

    // Called by the game after each change of a file: the change goes into the storage now, as a
    // tab that closes runs no code. Changes made while one is being stored are stored after it.
    Module.filesKept = 0;
    Module.keepFiles = function () {
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        FS.syncfs(false, function (error) {
            syncing = false;
            if (error) {
                console.error('zorvants: the browser storage could not be written:', error);
            } else {
                Module.filesKept++;
            }
            if (again) {
                again = false;
                Module.keepFiles();
            }
        });
    };
    Module.storingFiles = function () {
        return syncing || again;
    };
})();
