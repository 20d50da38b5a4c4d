// The OpenAPI description as the running service serves it: the same bytes
// as docs/openapi.json, every operation in it, and for each operation
// requests built from its request schema alone that the service accepts
// (they pass decoding and validation), while the same request without a
// required key is refused with 400.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { post, startService } from "./service.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const operations = ["/export", "/export-numbered", "/gang", "/generate-numbered", "/impose", "/info",
                    "/info-imposition", "/page-ordering"];
const statusDocuments = ["/healthz", "/metrics"];
let service, served, servedText, doc, scratch;

before(async () => {
  service = await startService();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-openapi-"));
  served = await fetch(`${service.url}/openapi.json`);
  servedText = await served.text();
  doc = JSON.parse(servedText);
});
after(async () => {
  await service?.stop();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

function resolve(schema) {
  while (schema.$ref) schema = schema.$ref.split("/").slice(1).reduce((node, key) => node[key], doc);
  return schema;
}

// A value that the schema allows. `full` also fills every optional key and
// puts one element into lists; strings are paths under a scratch folder, so
// an operation that does write writes there, or their key where a pattern
// allows no path.
function example(schema, key, full) {
  const node = resolve(schema);
  if (schema.default !== undefined) return schema.default;
  if (node.enum) return node.enum[0];
  switch (node.type) {
    case "object": {
      const record = {};
      for (const [name, property] of Object.entries(node.properties ?? {}))
        if (full || (node.required ?? []).includes(name)) record[name] = example(property, name, full);
      return record;
    }
    case "array": return full || node.minItems ? [example(node.items, key, full)] : [];
    case "integer": return Math.min(Math.max(node.minimum ?? 4, 1), node.maximum ?? Infinity);
    case "number": return Math.min(Math.max(node.minimum ?? 0, 100), node.maximum ?? Infinity);
    case "boolean": return full;
    case "string": {
      const value = path.join(scratch, key);
      return !node.pattern || new RegExp(node.pattern, "u").test(value) ? value : key;
    }
    default: throw new Error(`no example for ${JSON.stringify(node)}`);
  }
}

function requestSchema(operation) {
  return doc.paths[operation].post.requestBody.content["application/json"].schema;
}

test("GET /openapi.json serves the checked-in description", async () => {
  assert.equal(served.status, 200);
  assert.equal(served.headers.get("content-type"), "application/json");
  assert.equal(servedText, fs.readFileSync(path.join(root, "docs/openapi.json"), "utf8"));
  assert.equal(doc.openapi, "3.1.0");
  assert.deepEqual(Object.keys(doc.paths).sort(), [...operations, ...statusDocuments].sort());
  for (const operation of operations) {
    const post = doc.paths[operation].post;
    assert.ok(post.operationId && post.summary, operation);
    for (const status of ["200", "400", "415", "500"]) assert.ok(post.responses[status], `${operation} ${status}`);
  }
});

// Every operation, schema, property and enumeration tells a reader what it is.
test("the description describes every operation, schema, property and enumeration value", () => {
  const missing = [];
  for (const [route, item] of Object.entries(doc.paths))
    if (!(item.post ?? item.get).description) missing.push(`operation ${route}`);
  const visit = (schema, where) => {
    if (schema.properties) {
      for (const [key, property] of Object.entries(schema.properties)) {
        if (!property.description) missing.push(`${where}.${key}`);
        visit(property, `${where}.${key}`);
      }
    }
    if (schema.items) visit(schema.items, `${where}[]`);
  };
  for (const [name, schema] of Object.entries(doc.components.schemas)) {
    if (!schema.description) missing.push(`schema ${name}`);
    visit(schema, name);
    for (const value of schema.enum ?? [])
      if (!schema.description.includes(`\n- \`${value}\`: `)) missing.push(`${name} value ${value}`);
  }
  assert.deepEqual(missing, []);
});

test("GET / serves the preview page and /favicon.ico its icon; other methods on it and the other documents get 405 with Allow: GET", async () => {
  const page = await fetch(`${service.url}/`);
  assert.equal(page.status, 200);
  assert.equal(page.headers.get("content-type"), "text/html; charset=utf-8");
  assert.equal(await page.text(), fs.readFileSync(path.join(root, "server/main/preview/index.html"), "utf8"));
  // The icon a browser asks for on any page, the one the preview page links.
  const icon = await fetch(`${service.url}/favicon.ico`);
  assert.equal(icon.status, 200);
  assert.equal(icon.headers.get("content-type"), "image/svg+xml");
  assert.match(await icon.text(), /^<svg xmlns=[^]*<\/svg>$/);
  for (const target of ["/", "/openapi.json", "/docs", "/favicon.ico", ...statusDocuments]) {
    for (const method of ["POST", "PUT", "DELETE"]) {
      const response = await fetch(`${service.url}${target}`, { method, body: method === "DELETE" ? undefined : "{}" });
      assert.equal(response.status, 405, `${method} ${target}`);
      assert.equal(response.headers.get("allow"), "GET", `${method} ${target}`);
    }
  }
});

// A balancer's health check and a scraper of any origin get the status
// documents as described, like the other documents.
test("GET /healthz and /metrics answer as described, to any origin", async () => {
  const health = await fetch(`${service.url}/healthz`, { headers: { Origin: "https://monitor.example" } });
  assert.equal(health.status, 200);
  assert.equal(health.headers.get("access-control-allow-origin"), "*");
  const described = doc.paths["/healthz"].get.responses["200"].content;
  assert.deepEqual(Object.keys(described), [health.headers.get("content-type")]);
  const body = await health.json();
  assert.deepEqual(body, { status: "ok" });
  assert.ok(resolve(described["application/json"].schema).properties.status.enum.includes(body.status));

  const metrics = await fetch(`${service.url}/metrics`);
  assert.equal(metrics.status, 200);
  assert.deepEqual(Object.keys(doc.paths["/metrics"].get.responses["200"].content), [metrics.headers.get("content-type")]);
  assert.match(await metrics.text(), /^# HELP imposer_/m);
});

// Accepted: the request got past decoding and validation, whatever the
// operation then made of it (paths under the scratch folder name no PDF, and
// an operation the service does not provide yet answers 501).
function assertAccepted(operation, response, request) {
  const context = `${operation} ${JSON.stringify(request)} -> ${response.status} ${response.body}`;
  assert.ok(![400, 413, 415].includes(response.status), context);
  assert.ok(!response.body.includes("decode request"), context);
}

// The requests that keep the rules between an imposition's fields, which a
// schema cannot state: a grid belongs to the modes without a catalogue entry
// and holds nup cells, creep to booklets, a back offset to sheetwise; the
// catalogue request's page, sheet, prepress and sheet work belong to those
// modes too. A record with a grid is sent without it (and without the
// catalogue request's page, sheet, prepress and sheet work), and again in
// stepAndRepeat with a grid of nup cells and no creep. A gang is sent
// without creep and fold marks, each item with its file, or its size when
// only planned.
function keepingFieldRules(request) {
  let variants = [request];
  const visit = (node, pathTo) => {
    if (!node || typeof node !== "object" || Array.isArray(node)) return;
    if ("items" in node) {
      for (const item of node.items) {
        if (node.planOnly) item.size ??= { width: 50, height: 50 };
        else item.filepath ??= path.join(scratch, "item.pdf");
      }
      if (node.prepress) node.prepress.creep = 0;
      if (node.prepress?.marks) node.prepress.marks.fold = false;
    } else if (node.prepress && node.sheetWork && node.sheetWork !== "sheetwise") {
      delete node.prepress.backOffset;
    }
    if ("grid" in node && "impositionMode" in node) {
      const at = (root) => pathTo.reduce((n, key) => n[key], root);
      variants = variants.flatMap((variant) => {
        const without = structuredClone(variant);
        const catalogue = at(without);
        delete catalogue.grid;
        // The catalogue request is the record with a grid and no resize mode.
        if (!("resizeMode" in catalogue)) for (const key of ["pageSize", "sheetSize", "prepress", "sheetWork"]) delete catalogue[key];
        const repeat = structuredClone(variant);
        const imposition = at(repeat);
        imposition.impositionMode = "stepAndRepeat";
        imposition.grid = { cols: imposition.nup, rows: 1 };
        if (imposition.prepress) imposition.prepress.creep = 0;
        return [without, repeat];
      });
    }
    for (const [key, child] of Object.entries(node)) visit(child, [...pathTo, key]);
  };
  visit(request, []);
  return variants;
}

for (const full of [false, true]) {
  test(`a request built from each schema${full ? " with every optional key" : ""} is accepted`, async () => {
    for (const operation of operations) {
      for (const request of keepingFieldRules(example(requestSchema(operation), "", full)))
        assertAccepted(operation, await post(`${service.url}${operation}`, request), request);
    }
  });
}

test("the same request without its first required key is refused with 400", async () => {
  for (const operation of operations) {
    const schema = resolve(requestSchema(operation));
    const request = example(schema, "", false);
    const missing = schema.required[0];
    delete request[missing];
    const response = await post(`${service.url}${operation}`, request);
    assert.equal(response.status, 400, operation);
    assert.match(JSON.parse(response.body).error_message, new RegExp(`invalid: ${missing} \\(field required\\)`), operation);
  }
});
