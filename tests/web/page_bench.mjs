// The page's costs: its download, gzipped as a web server would send it, and the CPU of its
// frames in headless chromium against the floor page (raylib alone stretching a 256 x 240 screen
// over a canvas of the same size, driven the same way). The game is measured in a race with Up
// held, its busiest screen.
//   node page_bench.mjs <build-web folder>
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { ServeFolder, FrameCount, WaitFrames, HoldKey } from './page_driver.mjs';

const folder = process.argv[2];
const seconds = Number(process.env.ZORVANTS_PAGE_BENCH_SECONDS || 10);

// The game's page: every file but the floor's.
let raw = 0;
let gzipped = 0;
for (const name of readdirSync(folder)) {
    if (!/^(index\.(html|js|wasm|data)|icon\.png)$/.test(name)) {
        continue;
    }
    const bytes = readFileSync(join(folder, name));
    raw += bytes.length;
    const packed = gzipSync(bytes, { level: 9 }).length;
    gzipped += packed;
    console.log(`page file ${name}: ${(bytes.length / 1024).toFixed(0)} KiB, ${(packed / 1024).toFixed(0)} KiB gzipped`);
}
console.log(`page download: ${(raw / 1024).toFixed(0)} KiB, ${(gzipped / 1024).toFixed(0)} KiB gzipped ` +
    `(target at most 1024 KiB gzipped: ${gzipped <= 1024 * 1024 ? 'met' : 'MISSED'})`);

// The CPU time in seconds of a process and all its descendants, or of it alone, from /proc.
function TreeCpuSeconds(root, descendants = true)
{
    const children = new Map();
    const times = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) {
            continue;
        }
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            const parent = Number(fields[1]);
            times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
            if (!children.has(parent)) {
                children.set(parent, []);
            }
            children.get(parent).push(Number(entry));
        } catch {
            // Ended meanwhile.
        }
    }
    let ticks = 0;
    const stack = [root];
    while (stack.length) {
        const pid = stack.pop();
        ticks += times.get(pid) || 0;
        if (descendants) {
            stack.push(...(children.get(pid) || []));
        }
    }
    return ticks / 100;
}

// CPU per frame of a page over the measured seconds: the renderer's main thread (its tasks, as
// the browser counts them) and the whole browser (every process, the software GPU included).
async function MeasurePage(browser, url, drive)
{
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await page.goto(url);
    await WaitFrames(page, 48);
    await drive(page);
    const session = await page.context().newCDPSession(page);
    await session.send('Performance.enable');
    const task = async () => (await session.send('Performance.getMetrics')).metrics
        .find((metric) => metric.name === 'TaskDuration').value;
    // The browser's processes are this script's descendants; the script's own CPU is taken off.
    const browserCpu = () => TreeCpuSeconds(process.pid) - TreeCpuSeconds(process.pid, false);
    const frames0 = await FrameCount(page);
    const task0 = await task();
    const cpu0 = browserCpu();
    await page.keyboard.down('ArrowUp');
    await page.waitForTimeout(seconds * 1000);
    const frames = await FrameCount(page) - frames0;
    const mainThread = (await task() - task0) / frames * 1000;
    const wholeBrowser = (browserCpu() - cpu0) / frames * 1000;
    await page.keyboard.up('ArrowUp');
    await page.close();
    return { frames, rate: frames / seconds, mainThread, wholeBrowser };
}

const server = await ServeFolder(folder);
const browser = await chromium.launch({
    executablePath: process.env.ZORVANTS_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
try {
    const floor = await MeasurePage(browser, server.url + 'floor.html', async () => {});
    const game = await MeasurePage(browser, server.url, async (page) => {
        await HoldKey(page, 'Enter', 300);
        await WaitFrames(page, 24 + 32);
    });
    for (const [name, run] of [['floor page', floor], ['game page, racing', game]]) {
        console.log(`${name}: ${run.frames} frames in ${seconds} s (${run.rate.toFixed(1)} a second), ` +
            `${run.mainThread.toFixed(2)} ms main-thread CPU a frame, ${run.wholeBrowser.toFixed(2)} ms browser CPU a frame`);
    }
    const ratio = game.mainThread / floor.mainThread;
    console.log(`game page / floor page, main-thread CPU a frame: ${ratio.toFixed(2)}x ` +
        `(target at most 1.5x: ${ratio <= 1.5 ? 'met' : 'MISSED'}); whole browser: ` +
        `${(game.wholeBrowser / floor.wholeBrowser).toFixed(2)}x`);
} finally {
    await browser.close();
    await server.close();
}
