// Drives Debian's chromium against the room page served by room_preview.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const previewPath = process.env.ROOM_PREVIEW;
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

const scene = {
  bookTitle: '<b>Negrita</b> & "comillas" &amp;',
  author: 'Autora Oculta',
  chapterTitle: 'Capítulo <i>3</i>',
  pageIndex: 0,
  totalPages: 0,
  speakerName: 'Watson',
  excerpt: 'Línea con <script>window.__pwned = 1</script> dentro',
  ambientTitle: 'Lluvia nocturna',
};

// room_preview on a free loopback port; update() sends a new snapshot on stdin.
function startPreview(snapshot) {
  const child = spawn(previewPath, ['--port', '0', JSON.stringify(snapshot)], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => waiting.shift()?.(line));
  const nextLine = () => new Promise((resolve) => waiting.push(resolve));
  const failed = new Promise((_, reject) => {
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`room_preview ended with ${code}`)));
  });
  return Promise.race([nextLine(), failed]).then((address) => ({
    child,
    address,
    async update(next) {
      const ack = nextLine();
      child.stdin.write(JSON.stringify(next) + '\n');
      assert.equal(await ack, 'updated');
    },
  }));
}

let preview;
let context;
let profile;

before(async () => {
  assert.ok(previewPath, 'ROOM_PREVIEW must name the room_preview program');
  preview = await startPreview(scene);
  assert.match(preview.address, /^http:\/\/127\.0\.0\.1:\d+$/);
  profile = mkdtempSync(join(tmpdir(), 'zorvane-room-chromium-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // The sandbox needs privileges a root process cannot drop into.
    chromiumSandbox: process.getuid() !== 0,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
});

after(async () => {
  await context?.close();
  preview?.child.kill('SIGTERM');
  if (profile) rmSync(profile, { recursive: true, force: true });
});

async function openRoom(initScript) {
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  await page.goto(preview.address + '/');
  return page;
}

test('page shows the snapshot fields as literal text', async () => {
  const page = await openRoom();
  assert.equal(await page.textContent('#title'), scene.bookTitle);
  assert.equal(await page.textContent('#chapter'), 'Capítulo <i>3</i> · Pág. 0 / 0');
  assert.equal(await page.textContent('#speaker'), 'Watson');
  assert.equal(await page.textContent('#excerpt'), scene.excerpt);
  assert.equal(await page.textContent('#ambient'), 'Ambiente: Lluvia nocturna');
  assert.equal(await page.$$eval('main b, main i, main script', (found) => found.length), 0);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.equal(await page.title(), 'Zorvane · Sala 3D');
  const body = await page.textContent('body');
  assert.ok(!body.includes('Autora Oculta'), 'the author is not shown');
  await page.close();
});

test('page follows an updated snapshot within about three seconds', async () => {
  const page = await openRoom();
  const next = {
    ...scene,
    bookTitle: '<img src=x onerror="window.__pwned=1">Nuevo título',
    chapterTitle: 'Capítulo 4',
    pageIndex: 12,
    totalPages: 40,
    speakerName: 'Holmes',
    excerpt: 'Elemental.',
    ambientTitle: 'Andén de vapor',
  };
  const started = Date.now();
  await preview.update(next);
  await page.waitForFunction(
    (title) => document.getElementById('title').textContent === title,
    next.bookTitle,
    { timeout: 3500, polling: 50 },
  );
  assert.ok(Date.now() - started < 3500);
  assert.equal(await page.textContent('#chapter'), 'Capítulo 4 · Pág. 12 / 40');
  assert.equal(await page.textContent('#speaker'), 'Holmes');
  assert.equal(await page.textContent('#excerpt'), 'Elemental.');
  assert.equal(await page.textContent('#ambient'), 'Ambiente: Andén de vapor');
  assert.equal(await page.$$eval('main img', (found) => found.length), 0);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  await preview.update(scene);
  await page.close();
});

// navigator.xr as a headset browser offers it, and a full-screen call that only records.
function stubDevice({ xr, supported, fullscreen = true }) {
  return `(() => {
    window.__calls = [];
    Element.prototype.requestFullscreen = ${fullscreen
      ? "async function () { window.__calls.push('fullscreen'); }" : 'undefined'};
    const xr = ${xr ? `{
      isSessionSupported: async (mode) => { window.__calls.push('supported:' + mode); return ${supported}; },
      requestSession: async (mode) => { window.__calls.push('session:' + mode); throw new Error('no headset'); },
    }` : 'undefined'};
    Object.defineProperty(Navigator.prototype, 'xr', { configurable: true, get: () => xr });
  })()`;
}

const buttonCases = [
  { name: 'headset supports immersive-vr', xr: true, supported: true,
    calls: ['supported:immersive-vr', 'session:immersive-vr'] },
  { name: 'WebXR without immersive-vr', xr: true, supported: false,
    calls: ['supported:immersive-vr', 'fullscreen'] },
  { name: 'no WebXR at all', xr: false, supported: false, calls: ['fullscreen'] },
  { name: 'neither WebXR nor full screen', xr: false, supported: false, fullscreen: false, calls: [] },
];

for (const c of buttonCases) {
  test(`spatial button: ${c.name}`, async () => {
    const page = await openRoom(stubDevice(c));
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.click('text=Modo Visor Espacial');
    await page.waitForFunction((n) => window.__calls.length >= n, c.calls.length, { timeout: 2000 });
    await page.waitForTimeout(100);
    assert.deepEqual(await page.evaluate(() => window.__calls), c.calls);
    assert.deepEqual(errors, [], 'the button never fails in the page');
    await page.close();
  });
}

// A headset session that grants everything and hands its frame callback to the test.
const fakeHeadset = `(() => {
  window.__calls = [];
  window.XRWebGLLayer = class {
    constructor(session, gl) { this.framebuffer = null; this.gl = gl; window.__panelGl = gl; }
    getViewport() { return { x: 0, y: 0, width: this.gl.drawingBufferWidth, height: this.gl.drawingBufferHeight }; }
  };
  const session = {
    renderState: {},
    updateRenderState(state) { this.renderState = state; window.__calls.push('renderState'); },
    requestReferenceSpace: async (type) => { window.__calls.push('space:' + type); return {}; },
    requestAnimationFrame(callback) { window.__nextFrame = callback; return 1; },
    addEventListener() {},
  };
  const xr = {
    isSessionSupported: async () => true,
    requestSession: async (mode) => { window.__calls.push('session:' + mode); return session; },
  };
  Object.defineProperty(Navigator.prototype, 'xr', { configurable: true, get: () => xr });
})()`;

// Runs one frame seen straight ahead (90-degree field of view) and reports what it drew.
async function renderFrame(page) {
  return page.evaluate(() => {
    const projection = new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.002, -1, 0, 0, -0.2002, 0]);
    const identity = new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
    const view = { projectionMatrix: projection, transform: { inverse: { matrix: identity } } };
    window.__nextFrame(0, { getViewerPose: () => ({ views: [view] }) });
    const gl = window.__panelGl;
    const pixel = (x, y) => {
      const out = new Uint8Array(4);
      gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
      return Array.from(out.slice(0, 3));
    };
    return { centre: pixel(gl.drawingBufferWidth >> 1, gl.drawingBufferHeight >> 1), corner: pixel(1, 1) };
  });
}

test('spatial session shows the scene card as a panel, refreshed with the poll', async () => {
  const page = await openRoom(fakeHeadset);
  await page.evaluate(() => {
    window.__cards = [];
    const draw = window.drawRoomCard;
    window.drawRoomCard = (canvas) => {
      const texts = [];
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        texts.push(text);
        return fillText.call(this, text, ...rest);
      };
      try { draw(canvas); } finally { CanvasRenderingContext2D.prototype.fillText = fillText; }
      window.__cards.push(texts.join('\n'));
    };
  });
  await page.click('text=Modo Visor Espacial');
  await page.waitForFunction(() => typeof window.__nextFrame === 'function', null, { timeout: 2000 });
  assert.deepEqual(await page.evaluate(() => window.__calls),
    ['session:immersive-vr', 'renderState', 'space:local']);

  const first = await renderFrame(page);
  assert.deepEqual(first.corner, [7, 7, 8], 'around the panel: the room background');
  assert.notDeepEqual(first.centre, [7, 7, 8], 'straight ahead: the panel');
  let cards = await page.evaluate(() => window.__cards);
  assert.equal(cards.length, 1);
  for (const part of ['<b>Negrita</b>', 'Capítulo <i>3</i> · Pág. 0 / 0', 'Watson', 'Ambiente: Lluvia nocturna']) {
    assert.ok(cards[0].includes(part), `card shows ${part}`);
  }
  await renderFrame(page);
  assert.equal((await page.evaluate(() => window.__cards)).length, 1, 'unchanged card is not redrawn');

  await preview.update({ ...scene, speakerName: 'Lestrade' });
  await page.waitForFunction(() => document.getElementById('speaker').textContent === 'Lestrade', null,
    { timeout: 3500, polling: 50 });
  await renderFrame(page);
  cards = await page.evaluate(() => window.__cards);
  assert.equal(cards.length, 2);
  assert.ok(cards[1].includes('Lestrade'));
  await preview.update(scene);
  await page.close();
});
