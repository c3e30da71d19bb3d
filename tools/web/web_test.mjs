// Plays the browser build in headless Chromium through the page, as a phone
// user would: a phone-sized screen at pixel ratio 3 (upright for the menu,
// then sideways as the game is played) with touch emulation.
//   node --experimental-websocket tools/web/web_test.mjs URL OUTDIR [--bench] [--shots DIR]
// Checks, in order (each failure is named and ends the run with exit 1):
//   1. the main menu is drawn (a screenshot that is not blank, the menu's buttons up)
//   2. audio waits for the first touch (the page's audio context is suspended before it)
//   3. touches go LEVELS -> level 1 -> PLAY -> through the help and briefing cards
//   4. GAS held 5 s (and RIGHT with a second finger for its last 2 s): the truck moved and turned;
//      the browser's back gesture and Escape work as the game's Back; hidden, the game pauses
//   5. the autopilot (?autopilot=1) completes level 1; after a reload "level_completed" is 2
//   6. a browser storage that refuses writes is reported as a failed save
// --bench: also the frame rate of the level-1 drive at 1280x720 (pixel ratio 1) and the
// time from page start to the first menu frame, printed as "bench: ..." lines.
// --shots DIR: the menu at 390x844 (ratio 3); the menu and level 1's start at 1280x720.
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, sleep, pictureVariety } from './cdp.mjs';

const [url, outDir, ...flags] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: web_test.mjs URL OUTDIR [--bench] [--shots DIR]');
  process.exit(2);
}
const bench = flags.includes('--bench');
const shotsDir = flags.includes('--shots') ? flags[flags.indexOf('--shots') + 1] : null;
mkdirSync(outDir, { recursive: true });

const consoleLines = [];
let failures = 0;
const say = (s) => console.log('web-test: ' + s);
function check(ok, what, detail = '') {
  say(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) failures++;
  return ok;
}

async function waitFor(what, fn, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await sleep(250);
  }
}

const b = await Browser.launch({ width: 390, height: 844 });
await b.attachPage((t) => {
  consoleLines.push(t);
  if (/error|exception|abort|failed/i.test(t)) say('page: ' + t.slice(0, 400));
});
const ui = async () => JSON.parse(await b.evaluate('UTF8ToString(Module._rk_web_ui())'));
// The parts of the page's dump the checks read, picked in the page (the
// whole dump of the play scene is megabytes): scene, frame, prefs, log and
// the player's truck (the active object whose VehicleControl is enabled).
const dump = async () => b.evaluate(`(() => {
  const d = JSON.parse(UTF8ToString(Module._rk_web_dump()));
  let truck = null;
  const walk = (o, parent) => {
    const path = parent + '/' + o.name;
    if (!truck && o.active && (o.components || []).some((c) => c.type === 'VehicleControl' && c.enabled))
      truck = { path, position: o.position, euler: o.euler };
    for (const c of o.children || []) walk(c, path);
  };
  for (const o of d.objects) walk(o, '');
  return { scene: d.scene, frame: d.frame, prefs: d.prefs, log: d.log, truck };
})()`);
const find = async (text) => (await ui()).find((e) => e.text === text);

async function openPage(pageUrl, emulation) {
  consoleLines.length = 0;
  await b.emulate(emulation);
  await b.navigate(pageUrl);
  await waitFor('the first menu frame', () => consoleLines.find((l) => l.includes('first menu frame')), 120);
  // The menu's first layout settles over a few frames.
  await sleep(500);
}

let sayTaps = false;  // the bench replays the same taps in the desktop window
async function tap(text, id = 0) {
  const e = await waitFor(`a "${text}" button`, () => find(text), 20);
  if (sayTaps) say(`bench: tap ${e.x.toFixed(0)} ${e.y.toFixed(0)} ${e.text}`);
  await b.touch('touchStart', [{ x: e.x, y: e.y, id }]);
  await sleep(120);
  await b.touch('touchEnd', []);
  await sleep(400);
  return e;
}

async function intoLevelOne() {
  await tap('LEVELS');
  await tap('1');
  await tap('PLAY');
  // The help card and the level's briefing, one OK each, in either order.
  await waitFor('a card', async () => (await ui()).some((e) => e.text === 'OK'), 30);
  for (let i = 0; i < 4; i++) {
    const ok = await find('OK');
    if (!ok) break;
    await tap('OK');
    await sleep(600);
  }
  return waitFor('the GAS pedal', () => find('GAS'), 20);
}

const frames = async () => b.evaluate('Module._rk_web_frames()');

try {
  const phone = { width: 390, height: 844, ratio: 3, mobile: true };
  const sideways = { width: 844, height: 390, ratio: 3, mobile: true };
  await openPage(url, phone);

  // 1. The menu.
  const menuPng = await b.screenshot();
  writeFileSync(join(outDir, 'menu-390x844.png'), menuPng);
  const v = pictureVariety(menuPng);
  check(v.width === 1170 && v.height === 2532, 'the page is drawn at the device pixel ratio', `${v.width}x${v.height}`);
  check(v.colours > 40 && v.topShare < 0.8, 'the menu screenshot is not blank', `${v.colours} colours, top ${(100 * v.topShare).toFixed(0)} %`);
  const menu = (await ui()).map((e) => e.text);
  check(['PLAY', 'LEVELS'].every((t) => menu.includes(t)), 'the main menu shows PLAY and LEVELS', menu.join(', '));
  const drawable = await b.evaluate('[Module.canvas.width, Module.canvas.height]');
  check(drawable[0] === 1170 && drawable[1] === 2532, 'the canvas fills the screen in device pixels', drawable.join('x'));

  // The phone turned sideways, as the game is played: the canvas follows.
  await b.emulate({ width: 844, height: 390, ratio: 3, mobile: true });
  await sleep(1000);
  const turned = await b.evaluate('[Module.canvas.width, Module.canvas.height]');
  check(turned[0] === 2532 && turned[1] === 1170, 'turned sideways, the canvas follows', turned.join('x'));

  // 2. Audio waits for a touch.
  const audioState = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
  const before = await b.evaluate(audioState);
  check(before === 'suspended', 'audio is suspended before the first touch', before);

  // 3. Into level 1 by touch.
  const gas = await intoLevelOne();
  const after = await b.evaluate(audioState);
  check(after === 'running', 'audio runs after the first touch', after);
  const d0 = await dump();
  check(d0.scene === 'Game Play', 'level 1 is being played', `scene ${d0.scene}`);
  const truck = d0.truck;
  if (!check(truck !== null, 'the truck is found in the state')) throw new Error('no truck');
  writeFileSync(join(outDir, 'level1-start.png'), await b.screenshot());

  // 4. GAS for 5 s; RIGHT joins as a second finger for the last 2 s.
  const right = await find('RIGHT');
  await b.touch('touchStart', [{ x: gas.x, y: gas.y, id: 0 }]);
  await sleep(3000);
  if (right) await b.touch('touchStart', [{ x: gas.x, y: gas.y, id: 0 }, { x: right.x, y: right.y, id: 1 }]);
  await sleep(2000);
  await b.touch('touchEnd', []);
  const d1 = await dump();
  const t1 = d1.truck;
  const p0 = truck.position, p1 = t1.position;
  const moved = Math.hypot(p1[0] - p0[0], p1[2] - p0[2]);
  check(moved > 3, 'the truck moved while GAS was held', `${moved.toFixed(2)} m, from ${p0.map((x) => x.toFixed(1))} to ${p1.map((x) => x.toFixed(1))}`);
  const yaw = Math.abs(((t1.euler[1] - truck.euler[1] + 540) % 360) - 180);
  check(!right || yaw > 2, 'it turned with RIGHT held by a second finger at the same time', `${yaw.toFixed(1)} degrees`);
  writeFileSync(join(outDir, 'level1-drive.png'), await b.screenshot());
  say(`state: ${truck.path} at ${p1.map((x) => x.toFixed(2)).join(' ')} after frame ${d1.frame}`);

  // The browser's back gesture is the game's Back (it opens what the
  // play screen's back button opens).
  const shown = (list) => list.map((e) => e.text).sort().join('|');
  const beforeBack = shown(await ui());
  await b.evaluate('history.back(); true');
  const afterBack = await waitFor('the UI to answer Back', async () => {
    const now = shown(await ui());
    return now !== beforeBack ? now : null;
  }, 10).catch(() => null);
  check(afterBack !== null, "the browser's back gesture works as Back", afterBack ? 'now up: ' + afterBack.replaceAll('|', ', ') : 'nothing changed');
  // Escape is Back too (here it answers what the gesture opened).
  for (const type of ['rawKeyDown', 'keyUp'])
    await b.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  const afterEscape = await waitFor('the UI to answer Escape', async () => {
    const now = shown(await ui());
    return now !== afterBack ? now : null;
  }, 10).catch(() => null);
  check(afterEscape !== null, 'Escape works as Back', afterEscape ? 'now up: ' + afterEscape.replaceAll('|', ', ') : 'nothing changed');

  // Out of sight (the page's visibility event), the game pauses at once:
  // no further frames although the headless page keeps animating.
  await b.evaluate(`Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange')); true`);
  const pausedAt = await frames();
  await sleep(1000);
  const stillAt = await frames();
  check(stillAt === pausedAt, 'hidden, the game pauses (no frames run)', `${stillAt - pausedAt} frames in 1 s`);

  // 5. Progress across a reload.
  const store = (d) => d.prefs.level_completed ?? 0;
  const started = store(d1);
  await openPage(url + '?autopilot=1', sideways);
  const line = consoleLines.find((l) => l.includes('autopilot level 1'));
  check(line && line.includes(' completed'), 'the autopilot completed level 1 in the page', line || 'no autopilot line');
  await waitFor('the storage write-back', () => b.evaluate('Module.rkStorageIdle()'), 30);
  await openPage(url, sideways);
  const kept = store(await dump());
  check(kept === 2, 'a reload keeps "level_completed" from the finished level', `${started} before, ${kept} after the reload`);

  // 6. A browser storage that refuses writes: the player is told, as a
  // failed save is told on the desktop.
  await openPage(url, sideways);
  await b.evaluate(`IDBFS.syncfs = function (mount, populate, done) { done(new Error('QuotaExceededError')); }; true`);
  await intoLevelOne();
  const told = await waitFor('the save problem in the log', async () => {
    const d = await dump();
    return (d.log || []).find((l) => String(l).includes("browser's storage")) || (await sleep(500), null);
  }, 30).catch(() => null);
  check(told && told.includes('QuotaExceededError'), 'a refused write to the browser storage is reported', told || 'nothing in the log');

  if (bench || shotsDir) {
    const wide = { width: 1280, height: 720, ratio: 1, mobile: true };
    await openPage(url, wide);
    const firstFrame = consoleLines.find((l) => l.includes('first menu frame'));
    if (shotsDir) writeFileSync(join(shotsDir, 'web-menu-1280x720.png'), await b.screenshot());
    sayTaps = bench;
    const gasWide = await intoLevelOne();
    sayTaps = false;
    if (shotsDir) writeFileSync(join(shotsDir, 'web-level1-1280x720.png'), await b.screenshot());
    if (bench) {
      say('bench: ' + firstFrame.replace('rockyard: ', ''));
      say(`bench: gas ${gasWide.x.toFixed(0)} ${gasWide.y.toFixed(0)}`);
      await b.touch('touchStart', [{ x: gasWide.x, y: gasWide.y, id: 0 }]);
      await sleep(1000);
      const f0 = await frames(), w0 = Date.now();
      await sleep(8000);
      const f1 = await frames(), w1 = Date.now();
      await b.touch('touchEnd', []);
      say(`bench: level-1 drive at 1280x720: ${((f1 - f0) / ((w1 - w0) / 1000)).toFixed(1)} frames a second (${f1 - f0} frames in ${((w1 - w0) / 1000).toFixed(1)} s)`);
    }
  }
  if (shotsDir) {
    await openPage(url, phone);
    writeFileSync(join(shotsDir, 'web-menu-390x844.png'), await b.screenshot());
  }
} catch (e) {
  check(false, 'the run went through', e.message);
  writeFileSync(join(outDir, 'failure.png'), await b.screenshot().catch(() => Buffer.alloc(0)));
} finally {
  writeFileSync(join(outDir, 'console.log'), consoleLines.join('\n') + '\n');
  await b.close();
}
say(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
