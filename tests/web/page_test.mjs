// The game's page in Debian's chromium, as a player meets it: the title screen on a canvas of a
// whole stretch of 256 x 240, F11 and Alt+Enter switch full screen, Enter starts a race that Up
// drives; a race on a circuit of the player's own sets a best time, which the browser's storage
// keeps with the save and a ghost, and a reload and a restart of the browser find on the title;
// Quit stops the game and the page says so.
//   node page_test.mjs <build-web folder>
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ServeFolder, LaunchBrowser, WaitFrames, CanvasPixels, LitShare, ChangedShare, ChangedShareIn, HoldKey, Check,
    Finish, OpenPage, ReadSave, Stored, PutInstantCircuit, ClickVirtual, WaitForSettledChoice } from './page_driver.mjs';

const folder = process.argv[2];
// Areas of the title, in virtual pixels, all above where the message log is drawn: the circuit's
// BEST line, the last race's panel left of the leaderboard, and the leaderboard.
const bestLine = { x: 0, y: 194, width: 256, height: 12 };
const lastRacePanel = { x: 0, y: 89, width: 95, height: 73 };
const leaderboard = { x: 95, y: 85, width: 161, height: 96 };
if (!folder) {
    console.error('usage: node page_test.mjs <build-web folder>');
    process.exit(2);
}

// A page started afresh from the browser's storage: the game runs, the save is the one kept, and
// the title shows the circuit's best time and the score as the title after the race did (the race
// just finished was only that run's to show). Returns the title.
async function CheckKept(page, when, saved, best)
{
    Check(await OpenPage(page, server.url), `the game runs ${when}`);
    Check(await ReadSave(page) === saved, `the save is kept ${when}`);
    await WaitFrames(page, 24);
    const title = await CanvasPixels(page);
    const changed = [bestLine, leaderboard].map((area) => ChangedShareIn(best, title, area));
    Check(changed.every((share) => share < 0.002), `the title shows the circuit, its best time and the score ${when}`,
        `changed ${changed.map((share) => share.toFixed(4)).join(' and ')}`);
    return title;
}

const server = await ServeFolder(folder);
const profile = mkdtempSync(join(tmpdir(), 'zorvants-page-'));
let browser = null;
try {
    browser = await LaunchBrowser(profile);
    let page = browser.pages()[0] || await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));

    Check(await page.title() !== null, 'the page opens');
    Check(await OpenPage(page, server.url), 'the game runs its frames');
    Check(await page.title() === 'TOP DOWN Zorvants', 'the page is titled', await page.title());

    // The title screen: the canvas at the largest whole stretch that fits 1280 x 720, centred.
    const title = await CanvasPixels(page);
    Check(title.width === 768 && title.height === 720, 'the canvas is 3 x 256 by 3 x 240',
        `${title.width} x ${title.height}`);
    Check(Math.abs(title.x - (1280 - title.width) / 2) <= 1 && Math.abs(title.y - (720 - title.height) / 2) <= 1,
        'the canvas is centred', `${title.x}, ${title.y}`);
    Check(LitShare(title) > 0.05, 'the title screen is drawn', `lit ${LitShare(title).toFixed(3)}`);
    await WaitFrames(page, 12);
    const stillTitle = await CanvasPixels(page);
    Check(ChangedShare(title, stillTitle) < 0.002, 'the title screen stays as it is',
        `changed ${ChangedShare(title, stillTitle).toFixed(4)}`);

    // F11 asks the browser for full screen and Alt+Enter leaves it, without starting a race.
    const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
    await HoldKey(page, 'F11', 300);
    await page.waitForTimeout(300);
    Check(await fullScreen(), 'F11 makes the page full screen');
    await page.keyboard.down('Alt');
    await HoldKey(page, 'Enter', 300);
    await page.keyboard.up('Alt');
    await page.waitForTimeout(300);
    Check(!await fullScreen(), 'Alt+Enter leaves full screen');
    await WaitFrames(page, 24);
    const afterFullScreen = await CanvasPixels(page);
    Check(ChangedShare(title, afterFullScreen) < 0.002, 'the title screen is still shown, as large as before',
        `changed ${ChangedShare(title, afterFullScreen).toFixed(4)}`);

    // Enter starts the race after half a second, and its start count after that (32 frames, GO
    // gone); Up drives it, so the ground scrolls.
    await HoldKey(page, 'Enter', 300);
    await WaitFrames(page, 24 + 32);
    const start = await CanvasPixels(page);
    Check(ChangedShare(title, start) > 0.3, 'Enter leaves the title for the race',
        `changed ${ChangedShare(title, start).toFixed(3)}`);
    for (let press = 0; press < 4; press++) {
        await HoldKey(page, 'ArrowUp', 400);
    }
    const moved = await CanvasPixels(page);
    Check(ChangedShare(start, moved) > 0.05, 'Up drives the truck: the race moves',
        `changed ${ChangedShare(start, moved).toFixed(3)}`);

    // Escape pauses and Q leaves for the title.
    await HoldKey(page, 'Escape', 300);
    await WaitFrames(page, 6);
    await HoldKey(page, 'q', 300);
    await WaitFrames(page, 24);
    const back = await CanvasPixels(page);
    Check(ChangedShare(title, back) < 0.002, 'Q in the pause leads back to the title',
        `changed ${ChangedShare(title, back).toFixed(4)}`);

    // A circuit of the player's own whose race ends at once with a best time.
    await PutInstantCircuit(page);
    Check(await Stored(page), 'the circuit is handed to the browser storage');
    Check(await OpenPage(page, server.url), 'the reloaded game runs');
    // The title lists the three shipped circuits, then the player's: three steps to the right.
    for (let step = 0; step < 3; step++) {
        await HoldKey(page, 'ArrowRight', 300);
        await WaitFrames(page, 6);
    }
    const chosen = await CanvasPixels(page);
    Check(ChangedShare(title, chosen) > 0.002, 'Right three times shows the circuit of the player on the title',
        `changed ${ChangedShare(title, chosen).toFixed(4)}`);

    // Its race ends as it starts, after the start count; the title comes back with the best time,
    // saved with a ghost.
    await WaitForSettledChoice(page);
    const keptBefore = await page.evaluate(() => Module.filesKept);
    await HoldKey(page, 'Enter', 300);
    await WaitFrames(page, 24 * 6);
    // The race's messages stay in the log drawn over the bottom rows, so the titles are compared
    // in areas above them.
    const best = await CanvasPixels(page);
    Check(ChangedShareIn(chosen, best, bestLine) > 0.02, 'the race ends and the title shows a new best time',
        `changed ${ChangedShareIn(chosen, best, bestLine).toFixed(4)}`);
    Check(ChangedShareIn(chosen, best, lastRacePanel) > 0.1, 'the title shows the race just finished',
        `changed ${ChangedShareIn(chosen, best, lastRacePanel).toFixed(4)}`);
    Check(await Stored(page, keptBefore), 'the race\'s records are handed to the browser storage');
    const saved = await ReadSave(page);
    Check(/^time:/m.test(saved), 'the save holds a best time', JSON.stringify(saved));
    const ghosts = await page.evaluate(() => FS.readdir('/zorvants/ghosts').filter((name) => name[0] !== '.'));
    Check(ghosts.length === 1, 'a ghost of the race is written', ghosts.join(' '));

    // A reload starts the game from the storage: the same save, the best time on the title.
    const reloaded = await CheckKept(page, 'after a reload', saved, best);

    // Quit stops the game, and the page says so.
    await ClickVirtual(page, reloaded, 70, 80);
    await page.waitForFunction(() => !document.getElementById('status').hidden, null, { timeout: 10000 })
        .catch(() => {});
    const status = await page.locator('#status').textContent();
    Check(/stopped/.test(status) && await page.locator('#status').isVisible(), 'Quit says the game has stopped',
        status);
    Check(await Stored(page), 'what Quit saved is handed to the browser storage');

    // A browser started again on the same profile finds it all too.
    await browser.close();
    browser = await LaunchBrowser(profile);
    page = browser.pages()[0] || await browser.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    await CheckKept(page, 'in the restarted browser', saved, best);
    Check(errors.length === 0, 'no error on the page', errors.join('; '));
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
