// The game's page on a board of times, in Debian's chromium. The board serves the page and is
// its own origin's board; a page of another origin uses it once the player gives its address on
// the title, which --cors lets it call. Two players race the instant circuit, each in a browser
// of their own: ACE from the other origin, holding Up, then BOB on the board's page. After the
// first race the title asks each for a name (typed, Enter); the race is then on the board (read
// from node), the title shows the player's rank, and BOB races ACE's record, chosen with Tab,
// whose ghost the page keeps under ACE's name and shows in the race. The identity outlasts a
// reload, and the player's token is never shown, logged, or kept anywhere but board-player. A
// page whose origin answers as a board with more than any board answer stops reading it and
// plays without a board.
//   node page_board_test.mjs <build-web folder> <zorvants-board> <zorvants_default_font_text>
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { ServeFolder, LaunchBrowser, WaitFrames, HoldKey, Check, Finish, OpenPage, Stored, PutInstantCircuit,
    WaitForSettledChoice } from './page_driver.mjs';
import { StartBoard, CallBoard } from './page_board.mjs';
import { FontSheet, QuickCanvasPixels, VirtualScreen, FindText, DefaultFontTexts, FindDefaultFontText }
    from './page_text.mjs';

const [folder, boardProgram, fontProgram] = process.argv.slice(2);
if (!folder || !boardProgram || !fontProgram) {
    console.error('usage: node page_board_test.mjs <build-web folder> <zorvants-board> <zorvants_default_font_text>');
    process.exit(2);
}
const playerFile = '/zorvants/board-player';

// Polls the canvas until find(screen) finds what it looks for; its place, or null on time-out.
async function WaitForScreen(page, find, seconds = 20)
{
    const end = Date.now() + seconds * 1000;
    do {
        const found = find(VirtualScreen(await QuickCanvasPixels(page)));
        if (found) {
            return found;
        }
        await page.waitForTimeout(200);
    } while (Date.now() < end);
    return null;
}

// The text in the pixel font.
function WaitForText(page, sheet, text, seconds = 20)
{
    return WaitForScreen(page, (screen) => FindText(screen, sheet, text), seconds);
}

// The texts in raylib's font (the board's lines): all of them at once.
function WaitForSmallTexts(page, texts, seconds = 20)
{
    const masks = DefaultFontTexts(fontProgram, texts);
    return WaitForScreen(page, (screen) => texts.every((text) => FindDefaultFontText(screen, masks.get(text))),
        seconds);
}

// A time as the game writes it: minutes, seconds and hundredths.
function RaceTime(hundredths)
{
    const two = (n) => String(n).padStart(2, '0');
    return `${two(Math.floor(hundredths / 6000))}:${two(Math.floor(hundredths / 100) % 60)}.${two(hundredths % 100)}`;
}

// A file of the page's folder as text, or null.
function ReadPageFile(page, path)
{
    return page.evaluate((path) => {
        try {
            return FS.readFile(path, { encoding: 'utf8' });
        } catch {
            return null;
        }
    }, path);
}

// The mode of a file the browser's storage holds for the page, or null when it holds none.
function StoredMode(page, path)
{
    return page.evaluate((path) => new Promise((resolve) => {
        const request = indexedDB.open('/zorvants');
        request.onupgradeneeded = () => request.transaction.abort();
        request.onerror = () => resolve(null);
        request.onsuccess = () => {
            const database = request.result;
            const read = database.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
            read.onsuccess = () => {
                database.close();
                resolve(read.result ? read.result.mode : null);
            };
            read.onerror = () => {
                database.close();
                resolve(null);
            };
        };
    }), path);
}

// Polls the board from node until check(answer) holds for the answer to path; the last answer.
async function WaitForBoard(board, path, check, seconds = 30)
{
    const end = Date.now() + seconds * 1000;
    let answer = null;
    do {
        answer = await CallBoard(board, 'GET', path);
        if (check(answer)) {
            return answer;
        }
        await new Promise((resolve) => setTimeout(resolve, 300));
    } while (Date.now() < end);
    return answer;
}

// The circuit of the player's own that ends at once, chosen on the title: the page is reloaded
// to list it, three steps right of the shipped circuits.
async function ChooseInstantCircuit(page, url)
{
    await PutInstantCircuit(page);
    Check(await Stored(page), 'the instant circuit is handed to the browser storage');
    Check(await OpenPage(page, url), 'the reloaded game runs');
    for (let step = 0; step < 3; step++) {
        await HoldKey(page, 'ArrowRight', 300);
        await WaitFrames(page, 6);
    }
    await WaitForSettledChoice(page);
}

// Enter races the chosen circuit; with Up held from the start count, the race's inputs are not
// those of a race without a key. Every picture of the race until the title is back is given to
// look, which answers whether it saw what it looks for.
async function RaceInstant(page, { holdUp = false, look = null } = {})
{
    await HoldKey(page, 'Enter', 300);
    await WaitFrames(page, 18);
    if (holdUp) {
        await page.keyboard.down('ArrowUp');
    }
    let seen = false;
    const end = Date.now() + 8000;
    while (Date.now() < end) {
        const picture = await QuickCanvasPixels(page);
        seen = (look && look(picture)) || seen;
    }
    if (holdUp) {
        await page.keyboard.up('ArrowUp');
    }
    await WaitFrames(page, 24 * 3);
    return seen;
}

// The title asks for the name after the first race on the board: typed, then Enter.
async function GiveName(page, sheet, name)
{
    Check(await WaitForText(page, sheet, 'YOUR NAME ON THE BOARD') !== null, `the title asks for a name before ${name}`);
    for (const letter of name) {
        await HoldKey(page, letter.toLowerCase(), 150);
    }
    await HoldKey(page, 'Enter', 300);
}

// The page's files, and at /api/circuits a list of circuits, as a board's, 64 MiB long: far more
// than the game takes of any answer (8 MiB), and more than the connection holds on its way.
// Resolves to { url, close, requests, cut } where requests are the paths asked under /api/ and
// cut counts the long answers the page stopped before their end.
async function ServeLongAnswers()
{
    const served = { requests: [], cut: 0 };
    const server = createServer((request, response) => {
        const path = normalize(decodeURIComponent(request.url.split(/[?#]/)[0]));
        if (path.startsWith('/api/')) {
            served.requests.push(path);
            response.writeHead(200, { 'Content-Type': 'application/json' });
            response.write('{"circuits":[');
            const spaces = Buffer.alloc(1 << 16, ' ');
            let left = 1024;
            let finished = false;
            response.on('close', () => {
                served.cut += finished ? 0 : 1;
            });
            const more = () => {
                while (left > 0) {
                    left--;
                    if (!response.write(spaces)) {
                        response.once('drain', more);
                        return;
                    }
                }
                finished = true;
                response.end(']}');
            };
            more();
            return;
        }
        try {
            const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
            const body = readFileSync(file);
            const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
            response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    served.url = `${'http'}://127.0.0.1:${server.address().port}/`;
    served.close = () => new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
    });
    return served;
}

const other = await ServeFolder(folder);
const otherOrigin = new URL(other.url).origin;
const board = await StartBoard(boardProgram, ['--web', folder, '--cors', otherOrigin]);
const profiles = [];
let browser = null;
const errors = [];
const messages = [];
const tokens = [];

async function OpenBrowser()
{
    const profile = mkdtempSync(join(tmpdir(), 'zorvants-page-board-'));
    profiles.push(profile);
    browser = await LaunchBrowser(profile);
    const page = browser.pages()[0] || await browser.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => messages.push(message.text()));
    return page;
}

try {
    // ACE plays the page of another origin: the board is given on the title (B, the address,
    // Enter), remembered in the player's folder.
    let page = await OpenBrowser();
    Check(await OpenPage(page, other.url), 'the page of another origin runs');
    const sheet = await FontSheet(page);
    await ChooseInstantCircuit(page, other.url);
    await HoldKey(page, 'b', 300);
    Check(await WaitForText(page, sheet, 'BOARD ADDRESS') !== null, 'B on the title asks for a board\'s address');
    await page.keyboard.type(board.origin, { delay: 60 });
    Check(await WaitForSmallTexts(page, [board.origin]) !== null, 'the address is shown as it is typed');
    await HoldKey(page, 'Enter', 300);
    await WaitFrames(page, 12);
    Check((await ReadPageFile(page, '/zorvants/board') || '').trim() === board.origin,
        'the address given on the title is remembered', JSON.stringify(await ReadPageFile(page, '/zorvants/board')));
    const logBeforeAce = board.Log().length;
    await RaceInstant(page, { holdUp: true });
    await GiveName(page, sheet, 'ACE');
    const circuits = await WaitForBoard(board, '/api/circuits',
        (answer) => answer.json && answer.json.circuits && answer.json.circuits.some((c) => c.holder === 'ACE'));
    const instant = circuits.json && circuits.json.circuits.find((c) => c.holder === 'ACE');
    Check(instant && instant.name === 'INSTANT', 'the page registered the circuit and its race is ranked on the board',
        circuits.text);
    const circuitId = instant ? instant.id : 'none';
    const record = `RECORD ${RaceTime(instant ? instant.record : 0)} ACE`;
    Check(await WaitForSmallTexts(page, [record, '#1 OF 1']) !== null, 'the title shows the record and ACE\'s rank',
        `${record}  #1 OF 1`);
    const aceLog = board.Log().slice(logBeforeAce);
    Check(/OPTIONS \/api\/circuits\/[^ ]+\/races 204/.test(aceLog),
        'the other origin\'s page asks the board first, which lets it send the token', aceLog.split('\n').slice(-8).join(' | '));
    tokens.push((await ReadPageFile(page, playerFile) || '').trim().split(/\s+/).pop());
    // The address and the identity come back from the browser's storage.
    await page.waitForFunction(() => !Module.storingFiles(), null, { timeout: 10000 }).catch(() => {});
    Check(await OpenPage(page, other.url), 'the reloaded page of the other origin runs');
    Check(await WaitForSmallTexts(page, [record, '#1 OF 1']) !== null,
        'after a reload the other origin\'s page still uses the board, as ACE');
    await browser.close();
    browser = null;

    // BOB plays the board's own page, which uses its board without being told.
    page = await OpenBrowser();
    Check(await OpenPage(page, board.url), 'the page served by the board runs');
    await ChooseInstantCircuit(page, board.url);
    const logBeforeBob = board.Log().length;
    await RaceInstant(page);
    await GiveName(page, sheet, 'BOB');
    const standings = await WaitForBoard(board, `/api/circuits/${circuitId}/board`,
        (answer) => answer.json && answer.json.entries && answer.json.entries.length === 2);
    const names = standings.json && standings.json.entries ? standings.json.entries.map((e) => `${e.rank} ${e.name}`) : [];
    Check(names.join(', ') === '1 ACE, 2 BOB', 'BOB\'s race is on the board, after ACE\'s of the same time', standings.text);
    Check(await WaitForSmallTexts(page, [record, '#2 OF 2']) !== null, 'the title shows the record and BOB\'s rank',
        `${record}  #2 OF 2`);
    const bobLog = board.Log().slice(logBeforeBob);
    Check(/POST \/api\/circuits\/[^ ]+\/races 200/.test(bobLog) && !/OPTIONS/.test(bobLog),
        'the board\'s own page calls it with no preflight', bobLog.split('\n').slice(-8).join(' | '));
    const player = await ReadPageFile(page, playerFile) || '';
    Check(new RegExp(`^zorvants board player 1\\n${board.origin}/? [0-9]+ BOB [0-9a-f]+\\n$`).test(player),
        'the page keeps BOB\'s identity in board-player', player.replace(/[0-9a-f]{16,}/g, '<token>'));
    tokens.push(player.trim().split(/\s+/).pop());
    await page.waitForFunction(() => !Module.storingFiles(), null, { timeout: 10000 }).catch(() => {});
    const mode = await StoredMode(page, playerFile);
    Check(mode !== null && (mode & 0o777) === 0o600, 'the browser storage keeps board-player, for the player only',
        mode === null ? 'not stored' : (mode & 0o777).toString(8));

    // The page downloads the record's ghost and keeps it under its holder's name, as the board has
    // it, and offers it; Tab goes to BOB's own best and back to it.
    const ghostPath = `/zorvants/ghosts/${circuitId}.ACE.ghost`;
    const kept = await page.waitForFunction((path) => {
        try {
            return FS.readFile(path, { encoding: 'utf8' });
        } catch {
            return null;
        }
    }, ghostPath, { timeout: 20000, polling: 200 }).then((handle) => handle.jsonValue(), () => null);
    const served = await CallBoard(board, 'GET', `/api/circuits/${circuitId}/races/1`);
    Check(kept !== null && kept === served.text, 'the page keeps the record\'s ghost as the board has it', ghostPath);
    Check(await WaitForText(page, sheet, 'GHOST RECORD ACE') !== null, 'the title offers the record\'s ghost');
    await HoldKey(page, 'Tab', 300);
    Check(await WaitForText(page, sheet, 'GHOST BEST') !== null, 'Tab chooses BOB\'s own best instead');
    await HoldKey(page, 'Tab', 300);
    Check(await WaitForText(page, sheet, 'GHOST RECORD ACE') !== null, 'Tab chooses the record\'s ghost again');
    const label = ` ACE ${record.split(' ')[1]} `;
    const shown = await RaceInstant(page, {
        look: (picture) => {
            // In the top right corner, below the race's own lines.
            const at = FindText(VirtualScreen(picture), sheet, label);
            return at !== null && at.x + 8 * (label.length - 2) >= 224 && at.y < 64;
        },
    });
    Check(shown, 'the race shows the ghost\'s name and time in its corner', label.trim());

    // A reload finds the identity and the remembered standing: no name is asked.
    Check(await OpenPage(page, board.url), 'the reloaded board page runs');
    await WaitFrames(page, 48);
    Check(await WaitForSmallTexts(page, [record, '#2 OF 2']) !== null, 'after a reload the title shows BOB\'s rank again');
    Check(await WaitForText(page, sheet, 'YOUR NAME', 2) === null, 'after a reload no name is asked');
    const files = await page.evaluate(() => {
        const found = [];
        const look = (path) => FS.readdir(path).forEach((name) => {
            if (name === '.' || name === '..' || name === 'assets') {
                return;
            }
            const status = FS.lstat(path + '/' + name);
            if (FS.isDir(status.mode)) {
                look(path + '/' + name);
            } else if (FS.isFile(status.mode)) {
                found.push({ path: path + '/' + name, text: FS.readFile(path + '/' + name, { encoding: 'utf8' }) });
            }
        });
        look('/zorvants');
        return found;
    });
    Check(!files.some((f) => f.path.startsWith('/zorvants/board-races/')), 'no race waits once the board answered',
        files.map((f) => f.path).join(' '));

    // The tokens are nowhere but in board-player.
    const everywhere = [...messages, ...errors, board.Log(), await page.locator('body').innerText(),
        ...files.filter((f) => f.path !== playerFile).map((f) => f.text)];
    Check(tokens.length === 2 && tokens.every((t) => /^[0-9a-f]{16,}$/.test(t)) &&
        !tokens.some((t) => everywhere.some((text) => text.includes(t))),
        'the tokens are neither logged, shown nor written anywhere but board-player');
    await browser.close();
    browser = null;

    // A page whose origin answers the board's question at length: the page stops reading it and
    // takes its origin for no board, so choosing a circuit asks nothing more of it.
    const long = await ServeLongAnswers();
    try {
        page = await OpenBrowser();
        Check(await OpenPage(page, long.url), 'the page whose origin answers at length runs');
        await HoldKey(page, 'ArrowRight', 300);
        await WaitFrames(page, 48);
        Check(long.cut === 1, 'the page stops reading an answer longer than any board\'s', `${long.cut} cut`);
        Check(long.requests.join(' ') === '/api/circuits', 'the page takes its origin for no board',
            long.requests.join(' '));
    } finally {
        await long.close();
    }
    Check(errors.length === 0, 'no error on the pages', errors.join('; '));
} catch (error) {
    Check(false, 'the test ran to its end', String(error && error.stack || error));
} finally {
    if (browser) {
        await browser.close().catch(() => {});
    }
    await board.Stop();
    await other.close();
    for (const profile of profiles) {
        rmSync(profile, { recursive: true, force: true });
    }
}
Finish();
