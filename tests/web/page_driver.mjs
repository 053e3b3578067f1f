// What the page's test and benchmark share: a server for a built page on 127.0.0.1, Debian's
// chromium drawing WebGL in software, and the canvas's pixels as the player sees them.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { format } from 'node:url';
import { chromium } from 'playwright-core';

const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
};

// Serves the files of folder on a free port of 127.0.0.1; resolves to { url, close }.
export async function ServeFolder(folder)
{
    const server = createServer(async (request, response) => {
        // The request names a path, perhaps with a query, which the page never needs.
        const path = normalize(decodeURIComponent(request.url.split(/[?#]/)[0]));
        const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
        try {
            const body = await readFile(file);
            response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { address, port } = server.address();
    const url = format({ protocol: 'http', hostname: address, port, pathname: '/' });
    return { url, close: () => new Promise((resolve) => server.close(resolve)) };
}

// A headless chromium with a profile folder of its own, which a second launch on the same folder
// finds again (the browser's storage survives a restart). Real time: raylib's frames are paced by
// the clock, which virtual time would stop.
export async function LaunchBrowser(profileFolder)
{
    return chromium.launchPersistentContext(profileFolder, {
        executablePath: process.env.ZORVANTS_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        viewport: { width: 1280, height: 720 },
        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
            '--autoplay-policy=user-gesture-required'],
    });
}

// The number of frames the page's main loop has run.
export function FrameCount(page)
{
    return page.evaluate(() => (typeof Browser !== 'undefined' && Browser.mainLoop ?
        Browser.mainLoop.currentFrameNumber : 0));
}

// Waits until the page's main loop has run count frames more than it had; false on time-out.
export async function WaitFrames(page, count, seconds = 60)
{
    const start = await FrameCount(page);
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
        if (await FrameCount(page) >= start + count) {
            return true;
        }
        await page.waitForTimeout(50);
    }
    return false;
}

// The canvas as the page shows it: { x, y, width, height, pixels } with pixels RGBA row by row,
// read from a screenshot (WebGL's own buffer is gone once a frame is shown).
export async function CanvasPixels(page)
{
    const box = await page.locator('#canvas').boundingBox();
    const png = await page.screenshot({ clip: box });
    const pixels = await page.evaluate(async (data) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + data;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return Array.from(context.getImageData(0, 0, image.width, image.height).data);
    }, png.toString('base64'));
    return { x: box.x, y: box.y, width: Math.round(box.width), height: Math.round(box.height), pixels };
}

// The share of pixels that are not black.
export function LitShare(picture)
{
    let lit = 0;
    for (let i = 0; i < picture.pixels.length; i += 4) {
        lit += (picture.pixels[i] + picture.pixels[i + 1] + picture.pixels[i + 2] > 30) ? 1 : 0;
    }
    return lit / (picture.pixels.length / 4);
}

// The share of pixels that differ between two pictures of the canvas inside an area of the
// 256 x 240 virtual screen ({ x, y, width, height }).
export function ChangedShareIn(a, b, area)
{
    const stretch = a.width / 256;
    let changed = 0;
    let compared = 0;
    for (let y = Math.round(area.y * stretch); y < Math.round((area.y + area.height) * stretch); y++) {
        for (let x = Math.round(area.x * stretch); x < Math.round((area.x + area.width) * stretch); x++) {
            const i = (y * a.width + x) * 4;
            const difference = Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) +
                Math.abs(a.pixels[i + 2] - b.pixels[i + 2]);
            changed += difference > 30 ? 1 : 0;
            compared++;
        }
    }
    return changed / compared;
}

// The share of pixels that differ between two pictures of the whole canvas.
export function ChangedShare(a, b)
{
    return ChangedShareIn(a, b, { x: 0, y: 0, width: 256, height: 240 });
}

// Counts a check's outcome and prints it; Finish prints the sum and ends the process with it.
let failures = 0;
export function Check(ok, what, detail = '')
{
    console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
    failures += ok ? 0 : 1;
    return ok;
}

export function Finish()
{
    console.log(failures === 0 ? 'PASS' : `${failures} check(s) failed`);
    process.exit(failures === 0 ? 0 : 1);
}

// Opens the page and waits for a second of the game's frames.
export async function OpenPage(page, url)
{
    await page.goto(url);
    return WaitFrames(page, 24);
}

// The save as the page's file system holds it: what the storage gave it at start-up and the game
// wrote since.
export function ReadSave(page)
{
    return page.evaluate(() => {
        try {
            return FS.readFile('/zorvants/sav', { encoding: 'utf8' });
        } catch {
            return '';
        }
    });
}

// Waits until every change the game made is in the browser's storage, and more were stored than
// the count given (the storage's count of writes before the change looked for).
export function Stored(page, keptBefore = 0)
{
    return page.waitForFunction((kept) => Module.filesKept > kept && !Module.storingFiles(), keptBefore,
        { timeout: 10000 }).then(() => true, () => false);
}

// The circuit chosen on the title is written half a second after the last step: waits until that
// write is stored, so that what a race stores next is not taken for it.
export async function WaitForSettledChoice(page)
{
    await WaitFrames(page, 24);
    await page.waitForFunction(() => !Module.storingFiles(), null, { timeout: 10000 }).catch(() => {});
}

// Puts a circuit of the player's own into the game's folder, as a player would, and hands it to
// the storage: its every race frame is a lap, so a race on it ends at once with a best time. The
// title lists it after a reload, two steps right of the shipped circuits.
export function PutInstantCircuit(page)
{
    return page.evaluate((map) => {
        try {
            FS.mkdir('/zorvants/circuits');
        } catch {
            // The game made it.
        }
        FS.writeFile('/zorvants/circuits/instant.tmx', map);
        FS.writeFile('/zorvants/circuits/map_road.png', FS.readFile('/assets/map_road.png'));
        Module.keepFiles();
    }, readFileSync(new URL('fixtures/instant.tmx', import.meta.url), 'utf8'));
}

// Clicks a point of the 256 x 240 virtual screen on a picture of the canvas.
export async function ClickVirtual(page, picture, x, y)
{
    const stretch = picture.width / 256;
    await page.mouse.move(picture.x + (x + 0.5) * stretch, picture.y + (y + 0.5) * stretch);
    await page.waitForTimeout(200);
    await page.mouse.down();
    await page.waitForTimeout(300);
    await page.mouse.up();
}

// Holds a key down for ms milliseconds: the game samples its keys once a frame, 24 times a second.
export async function HoldKey(page, key, ms)
{
    // However loaded the machine, the key stays down for three of the game's frames at least and
    // stays up for one after: raylib reads the keys once a frame, and a press that comes and goes
    // between two readings, or a release and the next press within one, is never seen.
    await page.keyboard.down(key);
    await Promise.all([page.waitForTimeout(ms), WaitFrames(page, 3, 10)]);
    await page.keyboard.up(key);
    await WaitFrames(page, 1, 10);
}
