// A board of times for the page's tests: the build folder's zorvants-board on a free port of
// 127.0.0.1 with a scratch SQLite file, and node's own calls of its API.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

// Starts the board with the options given (--web, --cors ...) and waits until it names its port;
// resolves to { url, origin, pid, Log, Stop }. Stop ends it by its pid and removes its folder.
export async function StartBoard(program, options = [])
{
    const folder = mkdtempSync(join(tmpdir(), 'zorvants-page-board-'));
    // It runs in its scratch folder: the folders it is given are taken from here.
    const given = options.map((option, i) => (options[i - 1] === '--web' ? resolve(option) : option));
    const child = spawn(resolve(program), ['--listen', '127.0.0.1:0', '--database', join(folder, 'board.sqlite'),
        ...given], { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    child.on('error', (error) => { log += String(error); });
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (text) => { log += text; });
    const ended = new Promise((resolve) => child.on('exit', resolve));
    const port = await new Promise((resolve) => {
        const end = setTimeout(() => resolve(0), 20000);
        const look = () => {
            const found = /listening on 127\.0\.0\.1:([0-9]+)/.exec(log);
            if (found) {
                clearTimeout(end);
                resolve(Number(found[1]));
            }
        };
        child.stderr.on('data', look);
        child.on('exit', () => {
            clearTimeout(end);
            resolve(0);
        });
        look();
    });
    const Stop = async () => {
        if (child.exitCode === null && child.signalCode === null) {
            process.kill(child.pid, 'SIGTERM');
            const stopped = await Promise.race([ended.then(() => true),
                new Promise((resolve) => setTimeout(() => resolve(false), 10000))]);
            if (!stopped) {
                process.kill(child.pid, 'SIGKILL');
                await ended;
            }
        }
        rmSync(folder, { recursive: true, force: true });
    };
    if (port === 0) {
        await Stop();
        throw new Error(`the board did not start: ${log.trim()}`);
    }
    const origin = `${'http'}://127.0.0.1:${port}`;
    return { url: origin + '/', origin, pid: child.pid, Log: () => log, Stop };
}

// A call of the board's API from node: { status, json, text }.
export async function CallBoard(board, method, path, { body, token, headers = {} } = {})
{
    const sent = { ...headers };
    if (token) {
        sent.Authorization = `Bearer ${token}`;
    }
    const answer = await fetch(board.origin + path, { method, body, headers: sent });
    const text = await answer.text();
    let json = null;
    try {
        json = JSON.parse(text);
    } catch {
        // A ghost, or no JSON.
    }
    return { status: answer.status, json, text, headers: answer.headers };
}
