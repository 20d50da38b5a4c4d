// The API reference page at /docs in a real headless Chromium, loaded from the
// running service with every request elsewhere refused: it is the checked-in
// rendering, shows every operation with its recorded request example, and
// needs nothing from outside. Its load times are printed as diagnostics; the
// screenshot goes to IMPOSER_SCREENSHOT_DIR (docs/api-reference.png is one).
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { declaresIcon, startService } from "./service.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const tools = process.env.IMPOSER_TOOLS_DIR;
const shots = process.env.IMPOSER_SCREENSHOT_DIR ?? os.tmpdir();
const { chromium } = createRequire(path.join(tools ?? ".", "package.json"))("playwright-core");

const kPatience = 120_000;  // ms
let service, browser, page, doc;
const elsewhere = [];
const pageErrors = [];
const consoleErrors = [];

before(async () => {
  service = await startService();
  doc = await (await fetch(`${service.url}/openapi.json`)).json();
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  // The page takes seconds to draw, longer on a loaded machine: every wait
  // ends when what it waits for is there, and gives up only long after.
  page.setDefaultTimeout(kPatience);
  page.setDefaultNavigationTimeout(kPatience);
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => { if (message.type() === "error") consoleErrors.push(message.text()); });
  await page.route((url) => url.origin !== service.url, (route) => {
    elsewhere.push({ url: route.request().url(), type: route.request().resourceType() });
    return route.abort();
  });
});
after(async () => {
  await browser?.close();
  await service?.stop();
});

test("GET /docs serves the checked-in reference page", async () => {
  const response = await fetch(`${service.url}/docs`);
  assert.equal(response.status, 200);
  assert.equal(response.headers.get("content-type"), "text/html; charset=utf-8");
  assert.equal(await response.text(), fs.readFileSync(path.join(root, "docs/api-reference.html"), "utf8"));
});

test("the page loads in Chromium without anything from elsewhere", async (t) => {
  const started = Date.now();
  await page.goto(`${service.url}/docs`, { waitUntil: "load" });
  const loaded = Date.now() - started;
  // Operations are drawn once the page's script has taken over the prerendered page.
  await page.locator("h3", { hasText: doc.paths["/impose"].post.summary }).first().waitFor();
  const drawn = Date.now() - started;
  const timing = await page.evaluate(() => performance.getEntriesByType("navigation")[0].toJSON());
  t.diagnostic(`page of ${timing.decodedBodySize} bytes: response ${Math.round(timing.responseEnd)} ms, ` +
               `DOMContentLoaded ${Math.round(timing.domContentLoadedEventEnd)} ms, ` +
               `load ${loaded} ms, first operation drawn ${drawn} ms`);
  assert.equal(await page.title(), "imposer API reference");
  assert.deepEqual(pageErrors, []);
  assert.deepEqual(elsewhere, []);
  assert.ok(await declaresIcon(page));
  assert.deepEqual(consoleErrors, []);
  await page.screenshot({ path: path.join(shots, "api-reference.png") });
});

test("the page is headed by the API's title and version, with no attribution beside the menu", async () => {
  assert.deepEqual(await page.locator("h1").allInnerTexts(), ["imposer API (1.0)"]);
  assert.equal(await page.getByText("API docs by").count(), 1);
  assert.ok(!(await page.getByText("API docs by").isVisible()));
});

// The lines of the JSON viewer for an example's top-level scalars; nested
// values are shown folded.
function exampleLines(value) {
  return Object.entries(value).filter(([, member]) => typeof member !== "object")
    .map(([key, member]) => `"${key}": ${JSON.stringify(member)}`);
}

test("every operation is on the page with its description and request example", async () => {
  const operations = Object.entries(doc.paths).filter(([, item]) => item.post);
  assert.equal(operations.length, 8);
  for (const [route, { post }] of operations) {
    await page.locator('[data-component-name="Menu/MenuItem"]', { hasText: post.summary }).first().click();
    const example = post.requestBody.content["application/json"].examples.works.value;
    // The description is Markdown: code spans show without their backticks.
    const lines = [post.description.replaceAll("`", ""), `POST\n${route}`, ...exampleLines(example)];
    await page.waitForFunction((expected) => expected.every((line) => document.body.innerText.includes(line)),
                               lines, { timeout: kPatience }).catch(() => {});
    const text = await page.evaluate(() => document.body.innerText);
    for (const line of lines) assert.ok(text.includes(line), `${route}: ${line}`);
  }
  assert.deepEqual(pageErrors, []);
});

test("the status documents are on the page with their description", async () => {
  const documents = Object.entries(doc.paths).filter(([, item]) => item.get);
  assert.deepEqual(documents.map(([route]) => route), ["/healthz", "/metrics"]);
  for (const [route, { get }] of documents) {
    await page.locator('[data-component-name="Menu/MenuItem"]', { hasText: get.summary }).first().click();
    const lines = [get.description.replaceAll("`", ""), `GET\n${route}`];
    await page.waitForFunction((expected) => expected.every((line) => document.body.innerText.includes(line)),
                               lines, { timeout: 10000 }).catch(() => {});
    const text = await page.evaluate(() => document.body.innerText);
    for (const line of lines) assert.ok(text.includes(line), `${route}: ${line}`);
  }
  assert.deepEqual(pageErrors, []);
});
