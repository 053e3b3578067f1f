// Reading the game's text off the page's canvas, as a player reads it. The pixel font's glyphs
// come from the font's sheet the page loaded and from the game's own table of where each one
// lies; the small lines in raylib's own font are drawn by raylib for the test (on a private
// display) and looked for as they are.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

// The top-left corner of each character's 8 x 8 cell on the sheet, from the table the game draws
// by (its small letters; capitals are drawn with them).
const glyphPlaces = new Map();
for (const found of readFileSync(new URL('../../src/sprites/glyph_layout.h', import.meta.url), 'utf8')
    .matchAll(/\{'(.)', *[0-9]+, *([0-9]+), *([0-9]+)\}/g)) {
    glyphPlaces.set(found[1], { x: Number(found[2]), y: Number(found[3]) });
}

// The font's sheet as the page has it in its files: { width, height, pixels } with RGBA rows.
export function FontSheet(page)
{
    return page.evaluate(async () => {
        const file = FS.readFile('/assets/uiset.png');
        const image = await createImageBitmap(new Blob([file], { type: 'image/png' }),
            { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, image.width, image.height).data;
        return { width: image.width, height: image.height, pixels: Array.from(data) };
    });
}

// The pixels of a PNG as the browser's screenshots write it (8 bits a channel, RGB or RGBA, not
// interlaced): { width, height, pixels } with RGBA rows.
function DecodePng(png)
{
    let at = 8;
    let width = 0;
    let height = 0;
    let channels = 0;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
                throw new Error('a screenshot of another kind of PNG');
            }
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const rows = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const line = new Uint8Array(stride);
    const above = new Uint8Array(stride);
    const pixels = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; y++) {
        const filter = rows[y * (stride + 1)];
        const raw = rows.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const left = i >= channels ? line[i - channels] : 0;
            const up = above[i];
            const corner = i >= channels ? above[i - channels] : 0;
            let predicted = 0;
            if (filter === 1) {
                predicted = left;
            } else if (filter === 2) {
                predicted = up;
            } else if (filter === 3) {
                predicted = (left + up) >> 1;
            } else if (filter === 4) {
                const p = left + up - corner;
                const pa = Math.abs(p - left);
                const pb = Math.abs(p - up);
                const pc = Math.abs(p - corner);
                predicted = pa <= pb && pa <= pc ? left : (pb <= pc ? up : corner);
            }
            line[i] = (raw[i] + predicted) & 255;
        }
        for (let x = 0; x < width; x++) {
            pixels.set(line.subarray(x * channels, x * channels + 3), (y * width + x) * 4);
            pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
        above.set(line);
    }
    return { width, height, pixels };
}

// The canvas as the page shows it, { width, height, pixels } as page_driver's CanvasPixels gives
// it, but decoded here: quick enough to follow a race of a few frames.
export async function QuickCanvasPixels(page)
{
    const png = await page.screenshot({ clip: await page.locator('#canvas').boundingBox() });
    return DecodePng(png);
}

// The 256 x 240 screen from a picture of the canvas (page_driver's CanvasPixels): the centre of
// each whole-pixel block.
export function VirtualScreen(picture)
{
    const stretch = Math.floor(picture.width / 256);
    const pixels = new Uint8Array(256 * 240 * 3);
    for (let y = 0; y < 240; y++) {
        for (let x = 0; x < 256; x++) {
            const from = ((y * stretch + (stretch >> 1)) * picture.width + x * stretch + (stretch >> 1)) * 4;
            pixels.set(picture.pixels.slice(from, from + 3), (y * 256 + x) * 3);
        }
    }
    return { width: 256, height: 240, pixels };
}

// The cells of a text laid out as the game lays it out, one 8 x 8 cell a byte from (0, 0): lit
// where the sheet's glyph has a visible pixel. A space is a cell with none of the text's colour,
// so ' ACE ' is the word and not the end of RACE; a space's cell may lie off the screen. Other
// characters without a glyph ('#', ':') keep their cell and are not looked at.
function TextMask(sheet, text)
{
    const mask = [];
    [...text].forEach((c, cell) => {
        const place = glyphPlaces.get(c.toLowerCase());
        if (!place && c !== ' ') {
            return;
        }
        for (let y = 0; y < 8; y++) {
            for (let x = 0; x < 8; x++) {
                const i = place ? ((place.y + y) * sheet.width + place.x + x) * 4 : -1;
                mask.push({ x: cell * 8 + x, y, lit: place !== undefined && sheet.pixels[i + 3] > 0 && sheet.pixels[i] > 128,
                    blank: !place });
            }
        }
    });
    return mask;
}

function Close(screen, i, ink)
{
    return Math.abs(screen.pixels[i] - ink[0]) <= 24 && Math.abs(screen.pixels[i + 1] - ink[1]) <= 24 &&
        Math.abs(screen.pixels[i + 2] - ink[2]) <= 24;
}

// Where the screen shows a mask's pixels in one colour whatever it is (every lit pixel has it,
// every other pixel of the mask has not): the top-left corner of its first drawn column, or null.
function FindMask(screen, mask)
{
    const first = mask.find((p) => p.lit);
    if (!first) {
        return null;
    }
    const drawn = mask.filter((p) => !p.blank);
    const from = Math.min(...drawn.map((p) => p.x));
    const to = Math.max(...drawn.map((p) => p.x)) + 1;
    const height = Math.max(...drawn.map((p) => p.y)) + 1;
    const within = (x, y) => x >= 0 && y >= 0 && x < screen.width && y < screen.height;
    for (let top = 0; top + height <= screen.height; top++) {
        for (let left = -from; left + to <= screen.width; left++) {
            const start = ((top + first.y) * screen.width + left + first.x) * 3;
            const ink = screen.pixels.slice(start, start + 3);
            if (mask.every((p) => (p.blank && !within(left + p.x, top + p.y)) ||
                Close(screen, ((top + p.y) * screen.width + left + p.x) * 3, ink) === p.lit)) {
                return { x: left + from, y: top };
            }
        }
    }
    return null;
}

// Where the screen shows the text in the pixel font at scale 1: the top-left corner of its first
// glyph's cell, or null.
export function FindText(screen, sheet, text)
{
    return FindMask(screen, TextMask(sheet, text));
}

// The texts as raylib's default font draws them (DrawText at 8 or 10), made by the build's
// zorvants_default_font_text on a private display: text -> mask.
export function DefaultFontTexts(program, texts)
{
    const display = new URL('../../scripts/with-display.sh', import.meta.url).pathname;
    const lines = execFileSync(display, [program, ...texts], { encoding: 'utf8', timeout: 60000 }).split('\n');
    const masks = new Map();
    let line = 0;
    for (const text of texts) {
        const [width, height] = lines[line++].split(' ').map(Number);
        const mask = [];
        for (let y = 0; y < height; y++, line++) {
            for (let x = 0; x < width; x++) {
                mask.push({ x, y, lit: lines[line][x] === '#', blank: false });
            }
        }
        masks.set(text, mask);
    }
    return masks;
}

// Where the screen shows a text of DefaultFontTexts: its mask's top-left corner, or null.
export function FindDefaultFontText(screen, mask)
{
    return FindMask(screen, mask);
}
