// The game's page in two tabs of one browser profile, which share one storage: the game plays in
// one tab at a time. A second tab says the game is open in another and offers to play there; it
// neither starts the game nor writes the storage until the player takes the game over, and then
// the first tab stops and says so. A tab writes only its own changes: the records another tab
// stored stay. A tab waiting behind another starts once that one closes. A tab that cannot read
// the storage says why and writes nothing to it.
//   node page_tabs_test.mjs <build-web folder>
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ServeFolder, LaunchBrowser, FrameCount, WaitFrames, CanvasPixels, HoldKey, Check, Finish, OpenPage, ReadSave,
    Stored, PutInstantCircuit, ClickVirtual, WaitForSettledChoice } from './page_driver.mjs';

const folder = process.argv[2];
if (!folder) {
    console.error('usage: node page_tabs_test.mjs <build-web folder>');
    process.exit(2);
}
const ghostFolder = '/zorvants/ghosts';

// Every file the browser's storage holds for the page, read from a page of the same origin:
// { path: { mode, time, text } }, {} when there is no storage yet (none is made).
function StoredFiles(page)
{
    return page.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('/zorvants');
        request.onupgradeneeded = () => request.transaction.abort();
        request.onerror = () => resolve({});
        request.onsuccess = () => {
            const database = request.result;
            if (!database.objectStoreNames.contains('FILE_DATA')) {
                database.close();
                resolve({});
                return;
            }
            const files = {};
            const transaction = database.transaction('FILE_DATA');
            transaction.objectStore('FILE_DATA').openCursor().onsuccess = (event) => {
                const cursor = event.target.result;
                if (cursor) {
                    const entry = cursor.value;
                    files[cursor.key] = { mode: entry.mode, time: entry.timestamp && entry.timestamp.getTime(),
                        text: entry.contents ? new TextDecoder().decode(entry.contents) : null };
                    cursor.continue();
                }
            };
            transaction.oncomplete = () => {
                database.close();
                resolve(files);
            };
            transaction.onabort = () => reject(transaction.error);
        };
    }));
}

// Puts an entry into the storage as another page of the game would: a file of text with a mode,
// or with text null an entry of the mode alone.
function PutStored(page, path, mode, text)
{
    return page.evaluate(([path, mode, text]) => new Promise((resolve, reject) => {
        const request = indexedDB.open('/zorvants');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
            const database = request.result;
            const transaction = database.transaction('FILE_DATA', 'readwrite');
            const entry = { timestamp: new Date(), mode };
            if (text !== null) {
                entry.contents = new TextEncoder().encode(text);
            }
            transaction.objectStore('FILE_DATA').put(entry, path);
            transaction.oncomplete = () => {
                database.close();
                resolve();
            };
            transaction.onabort = () => reject(transaction.error);
        };
    }), [path, mode, text]);
}

function Ghosts(files)
{
    return Object.keys(files).filter((path) => path.startsWith(ghostFolder + '/') && path.endsWith('.ghost'));
}

// What the page tells the player in place of the game, '' when nothing is shown; and the same
// for its warning over the game.
function Shown(page, id)
{
    return page.evaluate((id) => {
        const element = document.getElementById(id);
        const shown = element && !element.hidden && element.getClientRects().length > 0;
        return shown ? element.textContent : '';
    }, id);
}

function WaitShown(page, id, pattern, seconds = 10)
{
    return page.waitForFunction(([id, source]) => {
        const element = document.getElementById(id);
        return element && !element.hidden && element.getClientRects().length > 0 &&
            new RegExp(source).test(element.textContent);
    }, [id, pattern.source], { timeout: seconds * 1000 }).then(() => true, () => false);
}

async function PressPlayHere(page)
{
    const button = page.getByRole('button', { name: 'Play here' });
    return button.click({ timeout: 5000 }).then(() => true, () => false);
}

// The tab's game stands still: its frames no longer advance.
async function Stands(page)
{
    const frames = await FrameCount(page);
    await page.waitForTimeout(1000);
    return await FrameCount(page) === frames;
}

const server = await ServeFolder(folder);
const profile = mkdtempSync(join(tmpdir(), 'zorvants-tabs-'));
let browser = null;
try {
    browser = await LaunchBrowser(profile);
    const errors = [];
    const Watched = (page) => {
        page.on('pageerror', (error) => errors.push(String(error)));
        return page;
    };
    const first = Watched(browser.pages()[0] || await browser.newPage());
    // A page of the same origin that runs no game, to look into the storage as it is.
    const look = await browser.newPage();
    await look.goto(server.url + 'icon.png');

    // The first tab keeps the player's circuit and, reloaded, plays at once as the only tab.
    Check(await OpenPage(first, server.url), 'the first tab plays');
    await PutInstantCircuit(first);
    Check(await Stored(first), 'the first tab stores the player\'s circuit');
    Check(await OpenPage(first, server.url), 'the first tab plays again after a reload');
    Check(await Shown(first, 'notice') === '', 'a reloaded tab plays without a word of another tab');

    // A second tab waits: it says why and offers to play here.
    const second = Watched(await browser.newPage());
    await second.goto(server.url);
    const told = await WaitShown(second, 'notice', /open in another tab/);
    Check(told, 'the second tab says the game is open in another tab', await Shown(second, 'notice'));
    Check(await second.getByRole('button', { name: 'Play here' }).isVisible(), 'the second tab offers to play here');
    Check(await WaitFrames(first, 24), 'the first tab plays on');
    Check(await FrameCount(second) === 0, 'the second tab does not start the game',
        `${await FrameCount(second)} frames`);

    // The first tab races the player's circuit, setting a best time with a ghost, while the second
    // waits; asked to store its files, the waiting tab writes nothing.
    // Past the three shipped circuits to the player's.
    for (let step = 0; step < 3; step++) {
        await HoldKey(first, 'ArrowRight', 300);
        await WaitFrames(first, 6);
    }
    await WaitForSettledChoice(first);
    const keptBefore = await first.evaluate(() => Module.filesKept);
    // The race ends three frames after its start count.
    await HoldKey(first, 'Enter', 300);
    await WaitFrames(first, 24 * 6);
    Check(await Stored(first, keptBefore), 'the first tab\'s race is stored');
    const raced = await StoredFiles(look);
    const savedByFirst = raced['/zorvants/sav'] ? raced['/zorvants/sav'].text : '';
    const ghostsOfFirst = Ghosts(raced);
    Check(/^time:/m.test(savedByFirst) && ghostsOfFirst.length === 1,
        'the storage holds the first tab\'s best time and ghost', ghostsOfFirst.join(' '));
    await second.evaluate(() => Module.keepFiles && Module.keepFiles());
    await second.waitForTimeout(1000);
    Check(JSON.stringify(await StoredFiles(look)) === JSON.stringify(raced),
        'asked to store its files, the waiting tab writes nothing');

    // Play here moves the game: the first tab stops and says so, the second plays with the first
    // tab's records.
    Check(await PressPlayHere(second), 'the second tab\'s Play here can be pressed');
    Check(await WaitShown(first, 'notice', /now playing in another tab/),
        'the first tab says the game is now playing in another tab', await Shown(first, 'notice'));
    Check(await first.getByRole('button', { name: 'Play here' }).isVisible(),
        'the first tab offers to play there again');
    Check(await Stands(first), 'the first tab\'s game stops');
    Check(await first.evaluate(() => {
        const devices = ((window.miniaudio && window.miniaudio.devices) || []).filter((device) => device);
        return devices.length > 0 && devices.every((device) => device.webaudio.state === 'closed');
    }), 'the first tab\'s sound is shut');
    Check(await WaitFrames(second, 24), 'the second tab plays');
    Check(await Shown(second, 'notice') === '', 'the second tab no longer says the game is elsewhere');
    const ghostsInSecond = await second.evaluate((ghosts) => ghosts.filter((path) => {
        try {
            return FS.stat(path) !== null;
        } catch {
            return false;
        }
    }), ghostsOfFirst);
    Check(await ReadSave(second) === savedByFirst && ghostsInSecond.length === ghostsOfFirst.length,
        'the second tab has the first tab\'s best time and ghost');

    // The second tab's writes: after a file is stored by another page, and after it deletes one
    // it loaded, the game's Quit stores its records.
    const elsewhere = ghostFolder + '/elsewhere.ghost';
    await PutStored(look, elsewhere, 0o100644, 'stored by another page');
    await second.evaluate(() => FS.unlink('/zorvants/circuits/map_road.png'));
    const keptBeforeQuit = await second.evaluate(() => Module.filesKept);
    await ClickVirtual(second, await CanvasPixels(second), 70, 80);
    Check(await WaitShown(second, 'status', /stopped/), 'Quit stops the second tab\'s game');
    Check(await Stored(second, keptBeforeQuit), 'the second tab\'s Quit is stored');
    const quit = await StoredFiles(look);
    Check(quit['/zorvants/sav'] && /^time:/m.test(quit['/zorvants/sav'].text) &&
        ghostsOfFirst.every((path) => quit[path] && quit[path].text === raced[path].text),
    'the first tab\'s best time and ghost stay through the second tab\'s writes');
    Check(quit[elsewhere] !== undefined, 'a file another page stored after the second tab loaded stays');
    Check(quit['/zorvants/circuits/map_road.png'] === undefined,
        'a file the second tab loaded and then deleted leaves the storage');

    // The first tab takes the game back with its button; a third tab opened then waits behind it
    // and plays by itself once the first tab closes.
    const reloaded = first.waitForEvent('load', { timeout: 10000 }).then(() => true, () => false);
    Check(await PressPlayHere(first) && await reloaded && await WaitFrames(first, 24),
        'the first tab plays again from its button');
    const third = Watched(await browser.newPage());
    await third.goto(server.url);
    Check(await WaitShown(third, 'notice', /open in another tab/), 'a third tab waits while the first plays');
    await first.close();
    Check(await WaitFrames(third, 24, 20), 'once the first tab closes, the third plays by itself');
    Check(await Shown(third, 'notice') === '', 'the third tab no longer says the game is elsewhere');
    await third.close();
    await second.close();

    // A tab that cannot read the storage says why and plays on, but writes nothing to it, even
    // asked to store a change.
    const unreadable = [
        {
            name: 'the storage does not open',
            // The first open asks for a version older than the stored one, which the browser refuses.
            Prepare: (page) => page.addInitScript(() => {
                const open = IDBFactory.prototype.open;
                let refused = false;
                IDBFactory.prototype.open = function (name, version) {
                    if (!refused) {
                        refused = true;
                        return open.call(this, name, 1);
                    }
                    return open.call(this, name, version);
                };
            }),
        },
        {
            name: 'a stored file is damaged',
            Prepare: () => PutStored(look, '/zorvants/damaged', 0, null),
        },
    ];
    for (const fault of unreadable) {
        const page = await browser.newPage();
        await fault.Prepare(page);
        const before = await StoredFiles(look);
        Check(await OpenPage(page, server.url), `${fault.name}: the game plays`);
        Check(await WaitShown(page, 'warning', /could not be read/), `${fault.name}: the page says the storage could not be read`,
            await Shown(page, 'warning'));
        await page.evaluate(() => {
            FS.writeFile('/zorvants/written-unread', 'a change');
            Module.keepFiles();
        });
        await page.waitForTimeout(1000);
        await page.waitForFunction(() => !Module.storingFiles(), null, { timeout: 10000 }).catch(() => {});
        Check(JSON.stringify(await StoredFiles(look)) === JSON.stringify(before),
            `${fault.name}: the storage is left as it was`);
        await page.close();
    }
    Check(errors.length === 0, 'no error on the pages', errors.join('; '));
} catch (error) {
    Check(false, 'the test ran to its end', String(error));
} finally {
    if (browser) {
        await browser.close().catch(() => {});
    }
    await server.close();
    rmSync(profile, { recursive: true, force: true });
}
Finish();
