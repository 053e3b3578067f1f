// One game plays per browser profile at a time, as every tab of it shares one storage: the tab
// that plays holds the lock 'zorvants-game' (Web Locks), which the browser lets go when the tab
// closes or crashes. A tab opened while another plays says so and offers to play there instead;
// playing there takes the lock over, and the tab that had it stops its game and says so. A tab
// waiting behind another starts on its own once that one closes or its game stops.
(function () {
    var lockName = 'zorvants-game';
    // Set by a stopped tab's button for the page it reloads into: it takes the game at once.
    var takeOverKey = 'zorvants-play-here';
    // How long a tab waits for the lock before saying that another tab has it: a tab reloaded
    // gets it from the page it replaces within a few milliseconds.
    var sayWaitingAfter = 500;

    // The request the game runs under: 0 before any, -1 once this tab's game is over.
    var holder = 0;
    var requests = 0;
    var letGo = null;
    var queued = null;
    var lost = false;

    function TakeOverOnReload()
    {
        try {
            sessionStorage.setItem(takeOverKey, '1');
        } catch (e) {
            // Without session storage the reloaded tab asks again.
        }
        location.reload();
    }

    function TakeOverAsked()
    {
        try {
            var asked = sessionStorage.getItem(takeOverKey) === '1';
            sessionStorage.removeItem(takeOverKey);
            return asked;
        } catch (e) {
            return false;
        }
    }

    // The storage is read once this tab holds the game, and the game starts once it is read.
    function Start()
    {
        Module.tellPlayer('');
        PageStorage.Load().then(function () {
            if (!lost) {
                removeRunDependency('zorvants-game');
            }
        });
    }

    // Another tab took the game: this one stops where it is, without a last write, since that
    // tab reads the storage as it was when it took over.
    function Stop()
    {
        lost = true;
        PageStorage.Stop();
        if (typeof Browser !== 'undefined' && Browser.mainLoop) {
            Browser.mainLoop.pause();
        }
        if (window.miniaudio && window.miniaudio.devices) {
            window.miniaudio.devices.forEach(function (device) {
                if (device && device.webaudio) {
                    device.state = window.miniaudio.device_state.stopped;
                    device.webaudio.close().catch(function () {});
                }
            });
        }
        Module.canvas.hidden = true;
        Module.tellPlayer('The game is now playing in another tab.', 'Play here', TakeOverOnReload);
    }

    function Request(options)
    {
        var token = ++requests;
        return navigator.locks.request(lockName, options, function () {
            if (holder !== 0) {
                // This tab's game is over or runs under another of its requests.
                return null;
            }
            holder = token;
            var held = new Promise(function (resolve) {
                letGo = resolve;
            });
            Start();
            return held;
        }).catch(function (error) {
            // A lock taken over ends with an AbortError, as does a queued request given up.
            if (error && error.name === 'AbortError' && token === holder) {
                holder = -1;
                Stop();
            } else if (!error || error.name !== 'AbortError') {
                console.error('zorvants: the lock on the game failed:', error);
            }
        });
    }

    function PlayHere()
    {
        if (holder !== 0) {
            return;
        }
        if (queued) {
            queued.abort();
            queued = null;
        }
        Request({ steal: true });
    }

    // The game's Quit: the next tab may play once this one's last records are stored.
    var shownStopped = Module.gameStopped;
    Module.gameStopped = function () {
        if (shownStopped) {
            shownStopped();
        }
        PageStorage.Settled().then(function () {
            holder = -1;
            if (letGo) {
                letGo();
            }
        });
    };

    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
        addRunDependency('zorvants-game');
        if (!navigator.locks) {
            // Web Locks need a page served over https or from this computer; without them every
            // tab plays on its own copy, and writes only its own changes.
            console.warn('zorvants: this browser cannot tell whether the game is open in another tab');
            holder = -1;
            Start();
            return;
        }
        if (TakeOverAsked()) {
            Request({ steal: true });
            return;
        }
        queued = new AbortController();
        Request({ signal: queued.signal });
        setTimeout(function () {
            if (holder === 0) {
                Module.tellPlayer('The game is open in another tab of this browser. Playing here stops it there.',
                    'Play here', PlayHere);
            }
        }, sayWaitingAfter);
    });
})();
