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
import { declaresIcon, post, startService } from "./service.mjs";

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
// What the browser logs as an error: a failed request of the page's own
// (the icon too) shows here.
const consoleErrors = [];

before(async () => {
  service = await startService();
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  page.on("pageerror", (error) => { throw error; });
  page.on("console", (message) => { if (message.type() === "error") consoleErrors.push(message.text()); });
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

test("the page loads with an icon of its own and no error in the console", async () => {
  await page.waitForFunction(() => document.body.dataset.state === "ready");
  assert.ok(await declaresIcon(page));
  assert.deepEqual(consoleErrors, []);
});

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

// Sizes of PDFs as /info answers them (a round trip through points), and as
// the size boxes show them.
const readSizes = [
  { made: { width: 85, height: 55 }, shown: ["85", "55"] },
  { made: { width: 100.25, height: 70.04 }, shown: ["100.2", "70"] },
  { corpus: "latex-pdftex-paper-14p.pdf", shown: ["215.9", "279.4"] },
];

test("taking a PDF fills page count and size from /info, shows the size to 0.1 mm and asks with the exact size", async (t) => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-preview-"));
  t.after(() => fs.rmSync(out, { recursive: true, force: true }));
  for (const { made, corpus, shown } of readSizes) {
    let pdf = path.join(process.env.IMPOSER_CORPUS_DIR ?? "", corpus ?? "");
    if (made) {
      const answer = await post(`${service.url}/generate-numbered`, { outputDirBase: out, numberedPages: { pages: 3, size: made } });
      assert.equal(answer.status, 200, answer.body);
      pdf = JSON.parse(answer.body).filepath;
    }
    const facts = await post(`${service.url}/info`, { filepath: pdf });
    assert.equal(facts.status, 200, facts.body);
    const { numberPages, size } = JSON.parse(facts.body);
    await page.fill("#pdf-path", pdf);
    const [ordering] = await Promise.all([page.waitForRequest((r) => r.url().endsWith("/page-ordering")),
                                          page.click("#read-pdf")]);
    await page.waitForFunction(() => document.body.dataset.state === "ready");
    assert.deepEqual([await page.inputValue("#pages"), await page.inputValue("#page-w"), await page.inputValue("#page-h")],
                     [String(numberPages), ...shown], pdf);
    assert.deepEqual(ordering.postDataJSON().imposition.pageSize, size, pdf);
    const answer = await post(`${service.url}/page-ordering`, { nPages: numberPages, imposition: { ...booklet, pageSize: size } });
    assert.deepEqual((await drawnSides()).flat(), JSON.parse(answer.body), pdf);
  }
  // A size typed into a box is the size asked for, though it rounds as the PDF's did.
  const [typed] = await Promise.all([page.waitForRequest((r) => r.url().endsWith("/page-ordering")), page.fill("#page-h", "279.4")]);
  assert.equal(typed.postDataJSON().imposition.pageSize.height, 279.4);
  await settle({ pages: 8, "page-w": 210, "page-h": 297 });
});

test("the page links to the API reference, which the service serves", async () => {
  const href = await page.locator("#docs-link").getAttribute("href");
  const reference = await fetch(new URL(href, `${service.url}/`));
  assert.equal(reference.status, 200);
  assert.match(await reference.text(), /<title>imposer API reference<\/title>/);
});

test("at a phone's width either view fits without sideways scrolling", async (t) => {
  t.after(async () => {
    await page.click("#tab-imposition");
    await page.setViewportSize({ width: 1100, height: 900 });
  });
  await page.setViewportSize({ width: 390, height: 844 });
  for (const view of ["gang", "imposition"]) {
    await page.click(`#tab-${view}`);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), view);
  }
  await page.screenshot({ path: path.join(shots, "preview-phone.png"), fullPage: true });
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

// One prepress layout: a 4-up booklet of 16 A5 pages (two sheets) with bleed
// 4 mm, creep 1 mm and every mark. The entry cuts between the rows and folds
// between the columns. The expected numbers are worked out by hand from the
// rules, relative to the imposed area's top left, in mm.
const prepressForm = { nup: 4, mode: "booklet", binding: "side", duplex: "long", pages: 16, "page-w": 148, "page-h": 210,
                       "sheet-w": 450, "sheet-h": 640, bleed: 4, creep: 1 };
const bleed = 4, creep = 1;
const allMarks = { crop: true, fold: true, registration: true, slug: true };

async function choosePrepress(form, marks) {
  await page.fill("#pdf-path", "/srv/print/brochure.pdf");
  for (const [name, on] of Object.entries(marks)) await page.locator(`#mark-${name}`).setChecked(on);
  await settle(form);
}

// What each drawn side shows, relative to its imposed area's top left.
function drawnPrepress() {
  return page.$$eval("svg.side", (svgs) => svgs.map((svg) => {
    const at = (node, names) => names.map((name) => Number(node.getAttribute(name)));
    const area = svg.querySelector("rect.imposed-area");
    const [ax, ay, width, height] = at(area, ["x", "y", "width", "height"]);
    const mm = (v) => Math.round(v * 1e6) / 1e6 || 0;  // no -0
    const box = (node) => { const [x, y, w, h] = at(node, ["x", "y", "width", "height"]); return [mm(x - ax), mm(y - ay), mm(w), mm(h)]; };
    const segment = (node) => { const [x1, y1, x2, y2] = at(node, ["x1", "y1", "x2", "y2"]); return [mm(x1 - ax), mm(y1 - ay), mm(x2 - ax), mm(y2 - ay)]; };
    const sheet = svg.querySelector("rect.sheet");
    const slug = svg.querySelector("text.slug");
    return {
      area: { x: mm(ax), y: mm(ay), width: mm(width), height: mm(height) },
      sheet: at(sheet, ["width", "height"]),
      trims: [...svg.querySelectorAll("g.cell > rect:first-child")].map(box),
      // Where each page's number sits against the middle of its trim: creep moves it.
      shifts: [...svg.querySelectorAll("g.cell")].map((cell) => {
        const [x, y, w, h] = at(cell.querySelector("rect"), ["x", "y", "width", "height"]);
        const [tx, ty] = at(cell.querySelector("text"), ["x", "y"]);
        return [mm(tx - (x + w / 2)), mm(ty - (y + h / 2))];
      }),
      bleeds: [...svg.querySelectorAll("rect.bleed")].map(box),
      crop: [...svg.querySelectorAll("line.crop-mark")].map(segment),
      fold: [...svg.querySelectorAll("line.fold-mark")].map(segment),
      foldDashed: [...svg.querySelectorAll("line.fold-mark")].every((line) => line.getAttribute("stroke-dasharray")),
      targets: [...svg.querySelectorAll("g.registration circle")].map((c) => {
        const [cx, cy, r] = at(c, ["cx", "cy", "r"]);
        return [mm(cx - ax), mm(cy - ay), r];
      }),
      slug: slug && { text: slug.textContent, x: mm(Number(slug.getAttribute("x")) - ax), y: mm(Number(slug.getAttribute("y")) - ay) },
      // The gutter of the cut as the browser renders it, and millimetres in pixels.
      gutterPx: svg.querySelectorAll("g.cell > rect:first-child")[2].getBoundingClientRect().top -
        svg.querySelectorAll("g.cell > rect:first-child")[0].getBoundingClientRect().bottom,
      pxPerMm: svg.getBoundingClientRect().width / svg.viewBox.baseVal.width,
    };
  }));
}

const sortedSegments = (list) => [...list].sort((a, b) => a.join() < b.join() ? -1 : 1);

test("a prepress 4-up booklet draws gutters at cuts only, the bleed, the marks outside it and creep", async (t) => {
  t.after(() => choosePrepress({ bleed: 0, creep: 0 }, { crop: false, fold: false, registration: false, slug: false }));
  await choosePrepress(prepressForm, allMarks);
  const sides = await drawnPrepress();
  const answer = await post(`${service.url}/page-ordering`, { nPages: 16, imposition: {
    ...booklet, pageSize: { width: 148, height: 210 }, prepress: { bleed, creep, marks: allMarks } } });
  assert.equal(answer.status, 200, answer.body);
  assert.deepEqual((await drawnSides()).flat(), JSON.parse(answer.body));
  assert.equal(sides.length, 4);
  // Columns at 4 and 152 (no gap at the fold), rows at 4 and 4 + 210 + 2 x 4 (gap at the cut).
  const trims = [[4, 4, 148, 210], [152, 4, 148, 210], [4, 222, 148, 210], [152, 222, 148, 210]];
  // Bleed boxes: the full bleed outside, the middle of the cut's gap, none past the fold.
  const bleeds = [[0, 0, 152, 218], [152, 0, 152, 218], [0, 218, 152, 218], [152, 218, 152, 218]];
  // Crop marks 4 to 9 mm beyond the trim on the outer column edges and on
  // every row edge (all on the cut or outside); fold marks on the fold at 152.
  const beyond = (x) => [[x, 0, x, -5], [x, 436, x, 441]];
  const across = (y) => [[0, y, -5, y], [304, y, 309, y]];
  const crop = [...beyond(4), ...beyond(300), ...[4, 214, 222, 432].flatMap(across)];
  // Targets 4 + 5 + 1 + 2.5 mm beyond the trim at the middle of each side.
  const targets = [[152, 4 - 12.5, 2.5], [300 + 12.5, 218, 2.5], [152, 432 + 12.5, 2.5], [4 - 12.5, 218, 2.5]];
  sides.forEach((side, s) => {
    const sheet = Math.floor(s / 2);
    assert.deepEqual(side.area, { x: (450 - 304) / 2, y: (640 - 436) / 2, width: 304, height: 436 }, `side ${s}`);
    assert.deepEqual(side.trims, trims, `side ${s}`);
    assert.deepEqual(side.bleeds, bleeds, `side ${s}`);
    assert.ok(Math.abs(side.gutterPx - 2 * bleed * side.pxPerMm) < 0.01, `side ${s}: ${side.gutterPx} px`);
    assert.deepEqual(sortedSegments(side.crop), sortedSegments(crop), `side ${s}`);
    assert.deepEqual(sortedSegments(side.fold), sortedSegments(beyond(152)), `side ${s}`);
    assert.ok(side.foldDashed);
    assert.deepEqual(side.targets, targets, `side ${s}`);
    // No mark reaches into the imposed area (the trims with their bleed).
    for (const [x1, y1, x2, y2] of [...side.crop, ...side.fold])
      assert.ok(Math.min(x1, x2) >= 304 || Math.max(x1, x2) <= 0 || Math.min(y1, y2) >= 436 || Math.max(y1, y2) <= 0);
    assert.equal(side.slug.text, `brochure.pdf | sheet ${sheet + 1} of 2 | ${s % 2 === 0 ? "front" : "back"} | 4-up booklet side`);
    assert.ok(side.slug.x === 4 && side.slug.y > 432 + 12.5 + 2.5, `side ${s}: slug at ${side.slug.y}`);
    // The outer sheet keeps its pages; the inner one moves them 1 mm towards
    // the fold between the columns.
    const toSpine = creep * sheet;
    assert.deepEqual(side.shifts, [[toSpine, 0], [0 - toSpine, 0], [toSpine, 0], [0 - toSpine, 0]], `side ${s}`);
  });
  await page.screenshot({ path: path.join(shots, "preview-prepress.png"), fullPage: true });
});

// Clicks Impose and gives the request it sent once the page shows the answer.
async function imposeRequest() {
  const [request] = await Promise.all([page.waitForRequest((r) => r.url().endsWith("/impose")), page.click("#impose")]);
  await page.waitForFunction(() => !document.getElementById("impose-result").textContent.startsWith("imposing"));
  return request.postDataJSON();
}

test("Impose sends the prepress settings; out of range, the page shows the service's refusal", async (t) => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-preview-"));
  t.after(async () => {
    fs.rmSync(out, { recursive: true, force: true });
    await choosePrepress({ bleed: 0, creep: 0, mode: "booklet" }, { crop: false, fold: false, registration: false, slug: false });
  });
  await choosePrepress(prepressForm, allMarks);
  await page.fill("#pdf-path", path.join(process.env.IMPOSER_CORPUS_DIR ?? "", "latex-pdftex-paper-14p.pdf"));
  await page.fill("#out-dir", out);
  const sent = await imposeRequest();
  assert.deepEqual(sent.imposition.prepress, { bleed, creep, marks: allMarks });
  // The same request again finds the files the click made: the page shows them.
  const answer = await post(`${service.url}/impose`, sent);
  assert.equal(answer.status, 200, answer.body);
  const result = JSON.parse(answer.body);
  assert.deepEqual(await page.locator("#impose-result .output").allTextContents(),
                   ["pages", "imposed", "sheets"].map((key) => `${key}: ${result[key].filepath} (${result[key].numberPages} pages)`));

  // Creep belongs to booklets: in perfect mode its field is off and not sent.
  await settle({ mode: "perfect" });
  assert.ok(await page.locator("#creep").isDisabled());
  assert.deepEqual((await imposeRequest()).imposition.prepress, { bleed, marks: allMarks });
  assert.equal(await page.locator("#impose-result.error").count(), 0);

  await settle({ mode: "booklet", bleed: 25 });
  const refused = await post(`${service.url}/page-ordering`, { nPages: 16, imposition: {
    ...booklet, pageSize: { width: 148, height: 210 }, prepress: { bleed: 25, creep, marks: allMarks } } });
  assert.equal(refused.status, 400);
  const { message, error_message } = JSON.parse(refused.body);
  assert.equal(await page.locator("#status.error").textContent(), message ?? error_message);
  assert.equal(await page.locator("svg.side").count(), 0);
});

// The modes without a catalogue entry: the page asks /info-imposition with
// the page, sheet and prepress, and draws the service's slots in its grid.
const cards = { nPages: 4, imposition: {
  nup: 10, variantId: "", pageSize: { width: 85, height: 55 }, sheetSize: { width: 320, height: 450 },
  impositionMode: "stepAndRepeat", binding: "side", duplex: "long", resizeMode: "usePdfSize" } };
// Fields in an order that finds each enabled: the binding before the mode,
// n-up before the cells' kind.
const cardsForm = { binding: "side", mode: "stepAndRepeat", nup: 10, "grid-kind": "chosen", pages: 4, duplex: "long",
                    "page-w": 85, "page-h": 55, "sheet-w": 320, "sheet-h": 450, bleed: 0 };

const cellsPerSide = () => page.$$eval("svg.side", (svgs) => svgs.map((svg) => svg.querySelectorAll("g.cell").length));

test("step and repeat draws every cell of a side with the same page, in the grid chosen for the sheet", async (t) => {
  t.after(() => settle({ mode: "booklet", nup: 4, pages: 8, "page-w": 210, "page-h": 297, "sheet-w": 450, "sheet-h": 640 }));
  await settle(cardsForm);
  const answer = await post(`${service.url}/page-ordering`, cards);
  assert.equal(answer.status, 200, answer.body);
  const sides = await drawnSides();
  assert.deepEqual(sides.flat(), JSON.parse(answer.body));
  assert.deepEqual(sides.map((side) => [...new Set(side.map((slot) => slot.pageNumber))]), [[1], [2], [3], [4]]);
  assert.match(await page.locator("#status").textContent(), /^4 sheet sides of 2 x 5 cells/);
  assert.ok(await page.locator("#grid-kind").isEnabled());
  assert.ok(await page.locator("#creep").isDisabled());
});

test("cut and stack with a grid given draws the service's slots in that grid", async (t) => {
  t.after(() => settle({ "grid-kind": "chosen", mode: "booklet", nup: 4, pages: 8, "page-w": 210, "page-h": 297,
                         "sheet-w": 450, "sheet-h": 640 }));
  const { nup, ...cutAndStackForm } = cardsForm;
  await settle({ ...cutAndStackForm, mode: "cutAndStack", "grid-kind": "given", "grid-cols": 4, "grid-rows": 2, pages: 20,
                 "page-w": 105, "page-h": 148 });
  const imposition = { ...cards.imposition, impositionMode: "cutAndStack", nup: 8, grid: { cols: 4, rows: 2 },
                       pageSize: { width: 105, height: 148 } };
  const answer = await post(`${service.url}/page-ordering`, { nPages: 20, imposition });
  assert.equal(answer.status, 200, answer.body);
  assert.deepEqual((await drawnSides()).flat(), JSON.parse(answer.body));
  assert.deepEqual(await cellsPerSide(), [8, 8, 8, 8]);
  assert.equal(await page.inputValue("#nup"), "8");
  assert.match(await page.locator("#status").textContent(), /^4 sheet sides of 4 x 2 cells/);
});

test("fill the sheet takes the largest count the service answers, bleed and marks counted", async (t) => {
  t.after(() => choosePrepress({ "grid-kind": "chosen", mode: "booklet", nup: 4, pages: 8, bleed: 0, "page-w": 210,
                                 "page-h": 297, "sheet-w": 450, "sheet-h": 640 }, { crop: false }));
  await choosePrepress({ ...cardsForm, "grid-kind": "fill", pages: 2, bleed: 3 }, { crop: true });
  const prepress = { bleed: 3, marks: { crop: true, fold: false, registration: false, slug: false } };
  const info = await post(`${service.url}/info-imposition`, { nup: 2, variantId: "", impositionMode: "stepAndRepeat",
    pageSize: cards.imposition.pageSize, sheetSize: cards.imposition.sheetSize, prepress });
  assert.equal(info.status, 200, info.body);
  const { largestNup, largestGrid } = JSON.parse(info.body);
  assert.equal(largestNup, 21);
  assert.equal(await page.inputValue("#nup"), "21");
  assert.deepEqual([await page.inputValue("#grid-cols"), await page.inputValue("#grid-rows")],
                   [String(largestGrid.cols), String(largestGrid.rows)]);
  assert.deepEqual(await cellsPerSide(), [21, 21]);
  assert.match(await page.locator("#status").textContent(), new RegExp(`^2 sheet sides of ${largestGrid.cols} x ${largestGrid.rows} cells`));
  const answer = await post(`${service.url}/page-ordering`, { nPages: 2, imposition: { ...cards.imposition, nup: largestNup, prepress } });
  assert.deepEqual((await drawnSides()).flat(), JSON.parse(answer.body));
  await page.screenshot({ path: path.join(shots, "preview-fill.png"), fullPage: true });

  // A page that does not fit twice: the page says so and draws nothing.
  await settle({ "page-w": 300, "page-h": 300 });
  assert.match(await page.locator("#status.error").textContent(), /fewer than two pages fit the sheet/);
  assert.equal(await page.locator("svg.side").count(), 0);
});

// The press's bands: the gripper at the sheet's foot and the colour bar below
// its head, the side centred in what they leave, and the largest count the
// service answers with them, which Impose accepts.
test("the gripper band and the colour bar are drawn, the side centred between them", async (t) => {
  t.after(async () => {
    await page.locator("#colour-bar").setChecked(false);
    await choosePrepress({ "grid-kind": "chosen", mode: "booklet", nup: 4, pages: 8, bleed: 0, gripper: 0, "page-w": 210,
                           "page-h": 297, "sheet-w": 450, "sheet-h": 640 }, { crop: false, registration: false, slug: false });
  });
  await page.locator("#colour-bar").setChecked(true);
  await choosePrepress({ ...cardsForm, "grid-kind": "fill", pages: 2, bleed: 3, gripper: 10 },
                       { crop: false, registration: true, slug: true });
  const prepress = { bleed: 3, marks: { crop: false, fold: false, registration: true, slug: true, colourBar: true }, gripper: 10 };
  const info = await post(`${service.url}/info-imposition`, { nup: 2, variantId: "", impositionMode: "stepAndRepeat",
    pageSize: cards.imposition.pageSize, sheetSize: cards.imposition.sheetSize, prepress, duplex: "long" });
  assert.equal(info.status, 200, info.body);
  const { largestNup } = JSON.parse(info.body);
  assert.equal(await page.inputValue("#nup"), String(largestNup));
  const [drawn] = await page.$$eval("svg.side", (svgs) => svgs.map((svg) => {
    const at = (node, names) => names.map((name) => Number(node.getAttribute(name)));
    return {
      gripper: [...svg.querySelectorAll("rect.gripper")].map((r) => at(r, ["y", "height"])),
      patches: [...svg.querySelectorAll("g.colour-bar rect")].map((r) => at(r, ["y", "height"])),
      area: at(svg.querySelector("rect.imposed-area"), ["x", "y", "width", "height"]),
    };
  }));
  assert.deepEqual(drawn.gripper, [[440, 10]]);
  const [, y, width, height] = drawn.area;
  // One set of 12 patches for each 32 mm of the imposed width, in the 12 mm band at the head.
  assert.equal(drawn.patches.length, 12 * Math.floor(width / 32));
  for (const [top, size] of drawn.patches) assert.ok(top >= 1 && top + size <= 11, `${top} ${size}`);
  assert.ok(Math.abs(y - (12 + (450 - 10 - 12 - height) / 2)) < 1e-9, `${y}`);
  await page.screenshot({ path: path.join(shots, "preview-press-bands.png"), fullPage: true });
  // Impose accepts that count and refuses one more.
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-preview-"));
  try {
    const made = await post(`${service.url}/generate-numbered`, { outputDirBase: out,
                                                                  numberedPages: { pages: 2, size: { width: 85, height: 55 } } });
    assert.equal(made.status, 200, made.body);
    const filepath = JSON.parse(made.body).filepath;
    for (const [nup, status] of [[largestNup, 200], [largestNup + 1, 500]]) {
      const imposed = await post(`${service.url}/impose`, { filepath, outputDirBase: out,
                                                            imposition: { ...cards.imposition, prepress, nup } });
      assert.equal(imposed.status, status, `${nup}: ${imposed.body}`);
    }
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});

// Work-and-turn: the page forces the duplex the turn needs, and draws each
// front with its back to the right on one sheet page, the middle a cut. A
// double-sided card, 2 x 4 with bleed 3 mm: a side is 2 x 85 + 4 x 3 = 182 mm
// wide and 4 x 55 + 8 x 3 = 244 mm high, the pair twice as wide.
test("work and turn forces duplex long, sends sheetWork and draws front and back on each sheet", async (t) => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-preview-"));
  t.after(async () => {
    fs.rmSync(out, { recursive: true, force: true });
    await choosePrepress({ "sheet-work": "sheetwise", "grid-kind": "chosen", mode: "booklet", nup: 4, pages: 8, bleed: 0,
                           "page-w": 210, "page-h": 297, "sheet-w": 450, "sheet-h": 640 }, { crop: false, slug: false });
  });
  const made = await post(`${service.url}/generate-numbered`, { outputDirBase: out,
                                                                numberedPages: { pages: 4, size: { width: 85, height: 55 } } });
  assert.equal(made.status, 200, made.body);
  const card = JSON.parse(made.body).filepath;
  await choosePrepress({ binding: "side", mode: "stepAndRepeat", "grid-kind": "given", "grid-cols": 2, "grid-rows": 4, pages: 4,
                         duplex: "short", "page-w": 85, "page-h": 55, "sheet-w": 450, "sheet-h": 320, bleed: 3 },
                       { crop: true, slug: true });
  assert.deepEqual(await cellsPerSide(), [8, 8, 8, 8]);
  await page.fill("#pdf-path", card);
  await page.fill("#out-dir", out);
  await settle({ "sheet-work": "workAndTurn" });
  assert.equal(await page.inputValue("#duplex"), "long");
  assert.ok(await page.locator("#duplex").isDisabled());

  const imposition = { nup: 8, variantId: "", grid: { cols: 2, rows: 4 }, pageSize: { width: 85, height: 55 },
                       sheetSize: { width: 450, height: 320 }, impositionMode: "stepAndRepeat", binding: "side",
                       duplex: "long", resizeMode: "usePdfSize", sheetWork: "workAndTurn",
                       prepress: { bleed: 3, marks: { crop: true, fold: false, registration: false, slug: true } } };
  const answer = await post(`${service.url}/page-ordering`, { nPages: 4, imposition });
  assert.equal(answer.status, 200, answer.body);
  const slots = JSON.parse(answer.body);
  // Four sides on two sheet pages; row by row, the front's two cards, then the back's.
  const rowsOfTwo = (side) => [0, 1, 2, 3].map((r) => slots.slice(side * 8 + 2 * r, side * 8 + 2 * r + 2));
  const paired = [0, 2].map((front) => rowsOfTwo(front).flatMap((row, r) => [...row, ...rowsOfTwo(front + 1)[r]]));
  assert.deepEqual(await drawnSides(), paired);
  assert.deepEqual(await page.$$eval("figcaption", (c) => c.map((n) => n.textContent)),
                   ["Sheet 1 front and back, work and turn", "Sheet 2 front and back, work and turn"]);
  assert.match(await page.locator("#status").textContent(), /^4 sheet sides of 2 x 4 cells; imposed area 182 x 244 mm; work and turn: 2 sheets/);
  const sides = await drawnPrepress();
  sides.forEach((side, s) => {
    assert.deepEqual(side.area, { x: (450 - 364) / 2, y: (320 - 244) / 2, width: 364, height: 244 }, `sheet ${s}`);
    // The first row: the front's trims at 3 and 94, the back's a side's width on.
    assert.deepEqual(side.trims.slice(0, 4).map(([x]) => x), [3, 94, 185, 276], `sheet ${s}`);
    // Crop marks on both trims at the middle cut, beyond the paired area's top and bottom.
    for (const x of [179, 185]) assert.ok(side.crop.some(([x1, , x2, y2]) => x1 === x && x2 === x && y2 < 0), `sheet ${s}: ${x}`);
    assert.equal(side.slug.text, `${path.basename(card)} | sheet ${s + 1} of 2 | work-and-turn | 8-up stepAndRepeat`);
  });

  const sent = await imposeRequest();
  assert.equal(sent.imposition.sheetWork, "workAndTurn");
  assert.equal(sent.imposition.duplex, "long");
  assert.equal(await page.locator("#impose-result.error").count(), 0);
  // The same request again finds the files the click made: two press sheets.
  const imposed = await post(`${service.url}/impose`, sent);
  assert.equal(imposed.status, 200, imposed.body);
  assert.equal(JSON.parse(imposed.body).sheets.numberPages, 2);
  await page.screenshot({ path: path.join(shots, "preview-work-and-turn.png"), fullPage: true });

  // Back to sheetwise, the duplex is free again and a side a sheet page.
  await settle({ "sheet-work": "sheetwise" });
  assert.ok(await page.locator("#duplex").isEnabled());
  assert.deepEqual(await cellsPerSide(), [8, 8, 8, 8]);
});

const resetForm = { "sheet-work": "sheetwise", "grid-kind": "chosen", mode: "booklet", binding: "side", nup: 4, pages: 8,
                    bleed: 0, "page-w": 210, "page-h": 297, "sheet-w": 450, "sheet-h": 640 };

test("n-up is off where the grid or the service sets it and shows its count; the binding edge is off in the repeat modes", async (t) => {
  t.after(() => settle(resetForm));
  await settle(cardsForm);
  const fill = await post(`${service.url}/info-imposition`, { nup: 2, variantId: "", impositionMode: "stepAndRepeat",
    pageSize: cards.imposition.pageSize, sheetSize: cards.imposition.sheetSize });
  assert.equal(fill.status, 200, fill.body);
  const { largestNup } = JSON.parse(fill.body);
  const rows = [
    { form: { mode: "stepAndRepeat", "grid-kind": "chosen" }, nupOn: true, nup: "10", bindingOn: false },
    { form: { mode: "stepAndRepeat", "grid-kind": "fill" }, nupOn: false, nup: String(largestNup), bindingOn: false },
    { form: { mode: "cutAndStack", "grid-kind": "given", "grid-cols": 3, "grid-rows": 2 }, nupOn: false, nup: "6", bindingOn: false },
    { form: { mode: "booklet" }, nupOn: true, nup: "6", bindingOn: true },
    { form: { mode: "perfect" }, nupOn: true, nup: "6", bindingOn: true },
    { form: { mode: "cutAndStack" }, nupOn: false, nup: "6", bindingOn: false },
    { form: { "grid-kind": "chosen" }, nupOn: true, nup: "6", bindingOn: false },
  ];
  for (const { form, nupOn, nup, bindingOn } of rows) {
    await settle(form);
    const which = JSON.stringify(form);
    assert.equal(await page.locator("#nup").isEnabled(), nupOn, which);
    assert.equal(await page.inputValue("#nup"), nup, which);
    assert.equal(await page.locator("#binding").isEnabled(), bindingOn, which);
  }
});

test("counts are written in the singular for one and the plural otherwise", async (t) => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-preview-"));
  t.after(async () => {
    fs.rmSync(out, { recursive: true, force: true });
    await settle(resetForm);
  });
  // Sheetwise a sheet has two sides however few the pages; paired, a sheet
  // holds a front and its back.
  const rows = [
    { form: { pages: 1 }, status: /^2 sheet sides of 2 x 5 cells; imposed area 170 x 275 mm$/ },
    { form: { "sheet-w": 450, "sheet-h": 320, "grid-kind": "given", "grid-cols": 2, "grid-rows": 4, "sheet-work": "workAndTurn" },
      status: /^2 sheet sides of 2 x 4 cells; .*; work and turn: 1 sheet, each a front and its back in 340 x 220 mm$/ },
    { form: { pages: 3 }, status: /^4 sheet sides of .*; work and turn: 2 sheets, each/ },
  ];
  await settle(cardsForm);
  for (const { form, status } of rows) {
    await settle(form);
    assert.match(await page.locator("#status").textContent(), status, JSON.stringify(form));
  }
  // A PDF of one page stepped and repeated: a pages file of one page, two
  // sides, one sheet.
  await settle({ pages: 1 });
  const made = await post(`${service.url}/generate-numbered`, { outputDirBase: out,
                                                                numberedPages: { pages: 1, size: { width: 85, height: 55 } } });
  assert.equal(made.status, 200, made.body);
  await page.fill("#pdf-path", JSON.parse(made.body).filepath);
  await page.fill("#out-dir", out);
  await imposeRequest();
  const counts = (await page.locator("#impose-result .output").allTextContents()).map((line) => line.replace(/^.* \(/, "("));
  assert.deepEqual(counts, ["(1 page)", "(2 pages)", "(1 page)"]);
});

// Worked and turned (or tumbled), a side has half the sheet: the page asks
// /info-imposition with the sheet work, draws the grid it answers, a front
// and its back on each sheet, and that is what Impose makes of the same form.
const pairedCases = [
  { sheetWork: "workAndTurn", kind: "chosen", sheet: { width: 450, height: 320 } },
  { sheetWork: "workAndTurn", kind: "fill", sheet: { width: 450, height: 320 } },
  { sheetWork: "workAndTumble", kind: "chosen", sheet: { width: 320, height: 450 } },
];

for (const { sheetWork, kind, sheet } of pairedCases) {
  test(`${sheetWork} with the cells ${kind === "fill" ? "filling the sheet" : "shaped for the sheet"} draws what Impose makes`, async (t) => {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-preview-"));
    const exchanges = [];
    const record = (response) => {
      if (response.url().endsWith("/info-imposition"))
        exchanges.push({ request: response.request().postDataJSON(), answer: response.json() });
    };
    t.after(async () => {
      page.off("response", record);
      fs.rmSync(out, { recursive: true, force: true });
      await settle(resetForm);
    });
    const made = await post(`${service.url}/generate-numbered`, { outputDirBase: out,
                                                                  numberedPages: { pages: 4, size: { width: 85, height: 55 } } });
    assert.equal(made.status, 200, made.body);
    await page.fill("#pdf-path", JSON.parse(made.body).filepath);
    await page.fill("#out-dir", out);
    await settle({ ...cardsForm, "sheet-w": sheet.width, "sheet-h": sheet.height });
    page.on("response", record);
    await settle({ "sheet-work": sheetWork, "grid-kind": kind });

    assert.ok(exchanges.length > 0);
    for (const { request } of exchanges) {
      assert.equal(request.sheetWork, sheetWork);
      assert.deepEqual(request.sheetSize, sheet);
    }
    const answer = await exchanges.at(-1).answer;
    const nup = Number(await page.inputValue("#nup"));
    if (kind === "fill") assert.equal(nup, (await exchanges.find(({ request }) => request.nup === 2).answer).largestNup);
    const status = await page.locator("#status").textContent();
    assert.match(status, new RegExp(`^4 sheet sides of ${answer.grid.cols} x ${answer.grid.rows} cells;`));

    const [imposed] = await Promise.all([page.waitForResponse((r) => r.url().endsWith("/impose")), page.click("#impose")]);
    assert.equal(imposed.status(), 200, await imposed.text());
    const result = await imposed.json();
    const { width, height } = result.imposed.size;
    assert.ok(status.includes(`; imposed area ${Number(width.toFixed(1))} x ${Number(height.toFixed(1))} mm;`), status);
    assert.ok(!status.includes("larger than the sheet"), status);
    // Each sheet drawn holds a front and its back.
    assert.deepEqual(await cellsPerSide(), Array(result.sheets.numberPages).fill(2 * nup));
    await page.screenshot({ path: path.join(shots, `preview-${sheetWork}-${kind}.png`), fullPage: true });
  });
}

// Gang runs: the page asks /gang to plan the items of its table (sizes, no
// files) and draws every layout answered. What is drawn is read back from
// the drawing, turned over to PDF's lower-left coordinates.
const gangSettings = { "gang-sheet-w": 320, "gang-sheet-h": 450, "gang-bleed": 3, "gang-gripper": 10, "gang-layout-cost": 50 };
const gangItems = [
  { id: "cards", size: { width: 85, height: 55 }, quantity: 5000 },
  { id: "postcards", size: { width: 148, height: 105 }, quantity: 1000, maxOvers: 20 },
  { id: "flyers", size: { width: 99, height: 210 }, quantity: 500 },
];
const noGangMarks = { crop: false, registration: false, slug: false };

// Fills the gang form, one table row per item, presses the button and gives
// the request sent once the page shows the answer.
async function planGang(settings, items, marks = noGangMarks) {
  await page.click("#tab-gang");
  for (const [id, value] of Object.entries(settings)) await page.fill(`#${id}`, String(value));
  for (const [name, on] of Object.entries(marks)) await page.locator(`#gang-mark-${name}`).setChecked(on);
  const remove = page.locator("#gang-items .item-remove");
  while (await remove.count()) await remove.first().click();
  for (const { id, size, quantity, maxOvers } of items) {
    await page.click("#gang-add");
    const row = page.locator("#gang-items tbody tr").last();
    for (const [cls, value] of [["id", id], ["w", size.width], ["h", size.height], ["quantity", quantity], ["overs", maxOvers]])
      if (value !== undefined) await row.locator(`.item-${cls}`).fill(String(value));
  }
  const [request] = await Promise.all([page.waitForRequest((r) => r.url().endsWith("/gang")), page.click("#gang-plan")]);
  await page.waitForFunction(() => document.getElementById("gang-view").dataset.state === "ready");
  return request.postDataJSON();
}

const mm = (v) => Math.round(v * 1e6) / 1e6 || 0;

function drawnLayouts() {
  return page.$$eval("svg.layout", (svgs) => svgs.map((svg) => {
    const at = (node, names) => names.map((name) => Number(node.getAttribute(name)));
    const round = (v) => Math.round(v * 1e6) / 1e6 || 0;
    const [, sheetHeight] = at(svg.querySelector("rect.sheet"), ["width", "height"]);
    const box = (node) => {
      if (!node) return null;
      const [x, y, width, height] = at(node, ["x", "y", "width", "height"]);
      return { x: round(x), y: round(sheetHeight - y - height), width: round(width), height: round(height) };
    };
    return {
      caption: svg.closest("figure").querySelector("figcaption").textContent,
      gripper: box(svg.querySelector("rect.gripper")),
      usable: box(svg.querySelector("rect.usable")),
      placements: [...svg.querySelectorAll("g.placement")].map((g) => {
        const label = g.querySelector("text");
        return { id: label.textContent, ...box(g.querySelector("rect.trim")),
                 rotated: (label.getAttribute("transform") ?? "").startsWith("rotate(-90") };
      }),
      bleeds: [...svg.querySelectorAll("g.placement rect.bleed")].map(box),
    };
  }));
}

// Where items may go, worked out by hand: the gripper, 6 mm bands for
// registration targets and 4 mm for the slug above them.
const gangCases = [
  { name: "no marks", marks: noGangMarks, usable: { x: 0, y: 10, width: 320, height: 440 } },
  { name: "registration and slug", marks: { crop: false, registration: true, slug: true },
    usable: { x: 6, y: 20, width: 308, height: 424 } },
];

for (const { name, marks, usable } of gangCases) {
  test(`a gang with ${name} draws every layout the service plans, each placement where it answers`, async (t) => {
    t.after(() => page.click("#tab-imposition"));
    const sent = await planGang(gangSettings, gangItems, marks);
    assert.deepEqual(sent, {
      outputDirBase: sent.outputDirBase, sheetSize: { width: 320, height: 450 }, items: gangItems,
      prepress: { bleed: 3, gripper: 10, marks: { ...marks, fold: false } }, rotate: true, layoutCost: 50, planOnly: true,
    });
    const answer = await post(`${service.url}/gang`, sent);
    assert.equal(answer.status, 200, answer.body);
    const plan = JSON.parse(answer.body);
    // The case draws turned items too.
    assert.ok(plan.layouts.some((layout) => layout.placements.some((placement) => placement.rotated)));
    const layouts = await drawnLayouts();
    assert.equal(layouts.length, plan.layouts.length);
    layouts.forEach((drawn, i) => {
      const { runLength, placements } = plan.layouts[i];
      assert.equal(drawn.caption, `Layout ${i + 1}: ${runLength} sheets, ${placements.length} pieces a sheet`);
      assert.deepEqual(drawn.placements, placements.map(({ id, x, y, width, height, rotated }) =>
        ({ id, x: mm(x), y: mm(y), width: mm(width), height: mm(height), rotated })), `layout ${i + 1}`);
      assert.deepEqual(drawn.gripper, { x: 0, y: 0, width: 320, height: 10 });
      assert.deepEqual(drawn.usable, usable);
      // Each bleed box lies around its trim and inside the area drawn for items.
      assert.equal(drawn.bleeds.length, placements.length);
      for (const b of drawn.bleeds)
        assert.ok(b.x >= usable.x - 1e-6 && b.y >= usable.y - 1e-6 && b.x + b.width <= usable.x + usable.width + 1e-6 &&
                  b.y + b.height <= usable.y + usable.height + 1e-6, JSON.stringify(b));
    });
    assert.deepEqual(await page.locator("#gang-items .item-made").allTextContents(),
                     plan.items.map((item) => String(item.produced)));
    assert.equal(await page.locator("#gang-status").textContent(),
                 `${plan.layoutCount} layout${plan.layoutCount === 1 ? "" : "s"}, ${plan.totalSheets} sheets in all; ` +
                 `cost ${plan.cost} sheets, a layout counted as 50; even a perfect packing needs ${plan.areaBound} sheets`);
    await page.screenshot({ path: path.join(shots, `preview-gang-${name.replaceAll(" ", "-")}.png`), fullPage: true });
  });
}

// Refusals as the service words them, the item named.
const refusedGangs = [
  { name: "an item larger than the sheet", items: [{ id: "poster", size: { width: 500, height: 700 }, quantity: 10 }] },
  { name: "two items of one id", items: [gangItems[0], { ...gangItems[1], id: "cards" }] },
];

for (const { name, items } of refusedGangs) {
  test(`a gang with ${name} shows the service's error text and no layout`, async (t) => {
    t.after(() => page.click("#tab-imposition"));
    const sent = await planGang(gangSettings, items);
    const answer = await post(`${service.url}/gang`, sent);
    assert.notEqual(answer.status, 200);
    const { message, error_message } = JSON.parse(answer.body);
    assert.equal(await page.locator("#gang-status.error").textContent(), message ?? error_message);
    assert.equal(await page.locator("svg.layout").count(), 0);
  });
}
