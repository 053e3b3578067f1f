// Races RING (fixtures/ring.tmx) on the game's page, a truck held at full speed and full right
// lock with a pause of a second on the way, and writes the ghost the page kept of the race to a
// file: a race of the page's own float maths, to be driven again on the desktop.
//   node page_ghost.mjs <build-web folder> <ghost file to write>
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ServeFolder, LaunchBrowser, WaitFrames, HoldKey, Check, Finish, OpenPage, Stored, WaitForSettledChoice }
    from './page_driver.mjs';

const [folder, ghostFile] = process.argv.slice(2);
if (!folder || !ghostFile) {
    console.error('usage: node page_ghost.mjs <build-web folder> <ghost file to write>');
    process.exit(2);
}

const server = await ServeFolder(folder);
const profile = mkdtempSync(join(tmpdir(), 'zorvants-page-ghost-'));
let browser = null;
try {
    browser = await LaunchBrowser(profile);
    const page = browser.pages()[0] || await browser.newPage();
    Check(await OpenPage(page, server.url), 'the game runs its frames');
    await page.evaluate((map) => {
        try {
            FS.mkdir('/zorvants/circuits');
        } catch {
            // The game made it.
        }
        FS.writeFile('/zorvants/circuits/ring.tmx', map);
        FS.writeFile('/zorvants/circuits/map_road.png', FS.readFile('/assets/map_road.png'));
        Module.keepFiles();
    }, readFileSync(new URL('fixtures/ring.tmx', import.meta.url), 'utf8'));
    Check(await Stored(page), 'the circuit is handed to the browser storage');
    Check(await OpenPage(page, server.url), 'the reloaded game runs');

    // The title lists the three shipped circuits, then the player's: three steps to the right. The
    // ghost's circuit id tells which circuit was raced.
    for (let step = 0; step < 3; step++) {
        await HoldKey(page, 'ArrowRight', 300);
        await WaitFrames(page, 6);
    }
    await WaitForSettledChoice(page);

    // Enter starts the race; through the start count the truck is held, and from GO it turns on.
    await HoldKey(page, 'Enter', 300);
    await WaitFrames(page, 24);
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('ArrowRight');
    await WaitFrames(page, 32 + 72);
    await HoldKey(page, 'Escape', 300);
    await WaitFrames(page, 24);
    await HoldKey(page, 'Escape', 300);
    // Three laps of eight turns, some 36 s.
    const ghost = await page.waitForFunction(() => {
        try {
            const names = FS.readdir('/zorvants/ghosts').filter((name) => name.endsWith('.ghost'));
            return names.length === 1 ? FS.readFile('/zorvants/ghosts/' + names[0], { encoding: 'utf8' }) : null;
        } catch {
            return null;
        }
    }, null, { timeout: 120000, polling: 500 }).then((handle) => handle.jsonValue(), () => '');
    await page.keyboard.up('ArrowRight');
    await page.keyboard.up('ArrowUp');
    Check(ghost.startsWith('zorvants ghost 2\n'), 'the race is kept as a ghost of version 2');
    Check(/ [a-z]*p\d+x?\n/.test(ghost), 'the ghost keeps the pause');
    writeFileSync(ghostFile, ghost);
} finally {
    if (browser) {
        await browser.close();
    }
    await server.close();
    rmSync(profile, { recursive: true, force: true });
}
Finish();
