// The preview page in a real headless Chromium, loaded from the running
// service: what it draws must be exactly what /page-ordering answers, and a
// refused imposition shows the service's own error text. Screenshots go to
// IMPOSER_SCREENSHOT_DIR for a person to look at.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { post, startService } from "./service.mjs";

const tools = process.env.IMPOSER_TOOLS_DIR;
const shots = process.env.IMPOSER_SCREENSHOT_DIR ?? os.tmpdir();
function loadDriver() {
  try {
    return createRequire(path.join(tools ?? ".", "package.json"))("playwright-core");
  } catch (error) {
    throw new Error(`no browser driver in ${tools}/node_modules: run scripts/install-deps.sh --test (${error.message})`);
  }
}
const { chromium } = loadDriver();

let service, browser, page;

before(async () => {
  service = await startService();
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  page.on("pageerror", (error) => { throw error; });
  await page.goto(`${service.url}/`);
});
after(async () => {
  await browser?.close();
  await service?.stop();
});

const booklet = {
  nup: 4, variantId: "", pageSize: { width: 210, height: 297 }, sheetSize: { width: 450, height: 640 },
  impositionMode: "booklet", binding: "side", duplex: "long", resizeMode: "usePdfSize",
};

async function settle(form) {
  for (const [id, value] of Object.entries(form)) {
    const field = page.locator(`#${id}`);
    if ((await field.evaluate((node) => node.tagName)) === "SELECT") await field.selectOption(String(value));
    else await field.fill(String(value));
  }
  // A change marks the page busy; it is ready once the answers to the last change are drawn.
  await page.waitForFunction(() => document.body.dataset.state === "ready");
}

// Each drawn side as a list of its cells in cell order, read from what the
// cell shows: the number, whether it is upside down, whether it is marked blank.
function drawnSides() {
  return page.$$eval("svg.side", (svgs) => svgs.map((svg) => [...svg.querySelectorAll("g.cell")].map((cell) => {
    const [number, ...marks] = cell.querySelectorAll("text");
    return {
      pageNumber: Number(number.textContent),
      isFlipped: (number.getAttribute("transform") ?? "").startsWith("rotate(180"),
      isBlank: marks.some((mark) => mark.textContent === "blank"),
    };
  })));
}

// 8 pages fill both sides; 5 pages leave blank cells.
for (const nPages of [5, 8]) {
  test(`a 4-up booklet of ${nPages} A4 pages shows two sides holding exactly the service's slots`, async () => {
    await settle({ nup: 4, mode: "booklet", binding: "side", duplex: "long", pages: nPages, "page-w": 210,
                   "page-h": 297, "sheet-w": 450, "sheet-h": 640 });
    const answer = await post(`${service.url}/page-ordering`, { nPages, imposition: booklet });
    assert.equal(answer.status, 200, answer.body);
    const slots = JSON.parse(answer.body);
    const sides = await drawnSides();
    assert.equal(sides.length, 2);
    assert.deepEqual(sides.flat(), slots);
    assert.ok(slots.some((slot) => slot.isFlipped), "a 4-up booklet turns some pages");
    assert.equal(slots.some((slot) => slot.isBlank), nPages < 8);
    assert.deepEqual(await page.$$eval("figcaption", (c) => c.map((n) => n.textContent)), ["Sheet 1 front", "Sheet 1 back"]);
    assert.ok(await page.locator("svg.side line.cut").count() > 0, "cut lines of the catalogue entry");
    assert.ok(await page.locator("svg.side line.fold").count() > 0, "fold lines of the catalogue entry");
    if (nPages === 8) await page.screenshot({ path: path.join(shots, "preview.png"), fullPage: true });
  });
}

test("taking a PDF fills page count and size from /info and draws its ordering", async () => {
  const pdf = path.join(process.env.IMPOSER_CORPUS_DIR ?? "", "latex-pdftex-paper-14p.pdf");
  const facts = await post(`${service.url}/info`, { filepath: pdf });
  assert.equal(facts.status, 200, facts.body);
  const { numberPages, size } = JSON.parse(facts.body);
  await page.fill("#pdf-path", pdf);
  await page.click("#read-pdf");
  await page.waitForFunction(() => document.body.dataset.state === "ready");
  assert.deepEqual([await page.inputValue("#pages"), await page.inputValue("#page-w"), await page.inputValue("#page-h")],
                   [String(numberPages), String(size.width), String(size.height)]);
  const answer = await post(`${service.url}/page-ordering`, { nPages: numberPages, imposition: { ...booklet, pageSize: size } });
  assert.deepEqual((await drawnSides()).flat(), JSON.parse(answer.body));
});

test("the page links to the API reference, which the service serves", async () => {
  const href = await page.locator("#docs-link").getAttribute("href");
  const reference = await fetch(new URL(href, `${service.url}/`));
  assert.equal(reference.status, 200);
  assert.match(await reference.text(), /<title>imposer API reference<\/title>/);
});

test("at a phone's width the page fits without sideways scrolling", async () => {
  await page.setViewportSize({ width: 390, height: 844 });
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390));
  await page.screenshot({ path: path.join(shots, "preview-phone.png"), fullPage: true });
  await page.setViewportSize({ width: 1100, height: 900 });
});

test("3-up shows the service's error text and no sides", async () => {
  await settle({ nup: 3 });
  const answer = await post(`${service.url}/page-ordering`, { nPages: 8, imposition: { ...booklet, nup: 3 } });
  assert.notEqual(answer.status, 200);
  const { message, error_message } = JSON.parse(answer.body);
  assert.equal(await page.locator("#status.error").textContent(), message ?? error_message);
  assert.equal(await page.locator("svg.side").count(), 0);
  await page.screenshot({ path: path.join(shots, "preview-error.png") });
});

test("Impose shows the service's answer for a PDF that is not there", async () => {
  await settle({ nup: 4 });
  const missing = path.join(os.tmpdir(), "imposer-preview-missing.pdf");
  await page.fill("#pdf-path", missing);
  await page.fill("#out-dir", os.tmpdir());
  await page.click("#impose");
  await page.waitForFunction(() => !document.getElementById("impose-result").textContent.startsWith("imposing"));
  const answer = await post(`${service.url}/impose`, { filepath: missing, outputDirBase: os.tmpdir(), imposition: booklet });
  assert.notEqual(answer.status, 200);
  const { message, error_message } = JSON.parse(answer.body);
  assert.equal(await page.locator("#impose-result.error").textContent(), message ?? error_message);
});

test("Impose shows the three output files the service made", async () => {
  await settle({ nup: 4, mode: "booklet", binding: "side", duplex: "long", "page-w": 210, "page-h": 297,
                 "sheet-w": 450, "sheet-h": 640, resize: "usePdfSize" });
  const pdf = path.join(process.env.IMPOSER_CORPUS_DIR ?? "", "latex-pdftex-paper-14p.pdf");
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-preview-"));
  try {
    await page.fill("#pdf-path", pdf);
    await page.fill("#out-dir", out);
    await page.click("#impose");
    await page.waitForFunction(() => !document.getElementById("impose-result").textContent.startsWith("imposing"));
    // The same request again finds the files the click made and answers with them.
    const answer = await post(`${service.url}/impose`, { filepath: pdf, outputDirBase: out, imposition: booklet });
    assert.equal(answer.status, 200, answer.body);
    const result = JSON.parse(answer.body);
    assert.deepEqual(await page.locator("#impose-result .output").allTextContents(),
                     ["pages", "imposed", "sheets"].map((key) => `${key}: ${result[key].filepath} (${result[key].numberPages} pages)`));
    for (const key of ["pages", "imposed", "sheets"]) assert.ok(fs.existsSync(result[key].filepath), key);
    await page.screenshot({ path: path.join(shots, "preview-impose.png") });
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});
