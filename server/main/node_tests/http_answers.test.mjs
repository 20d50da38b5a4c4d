// Every answer that the HTTP tests got from the real executable, checked
// against the OpenAPI description it serves: the tests record their exchanges
// into IMPOSER_EXCHANGE_LOG (testing/http/exchange_log.hpp, and
// recordedFetch of service.mjs), and CTest runs this once they are done. An
// answer to an operation of the description must have a described status, a
// described media type and a body valid against the schema (Ajv), and carry
// the described headers. Answers outside the description (other paths and
// methods) and answers to bytes that are no well-formed request are counted.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";
import { startService } from "./service.mjs";

const require = createRequire(path.join(process.env.IMPOSER_TOOLS_DIR ?? ".", "package.json"));
const Ajv2020 = require("ajv/dist/2020").default;
const folder = process.env.IMPOSER_EXCHANGE_LOG;

let doc, ajv;

before(async () => {
  const service = await startService();
  try {
    doc = await (await fetch(`${service.url}/openapi.json`)).json();
  } finally {
    await service.stop();
  }
  ajv = new Ajv2020({ strict: false, allErrors: true });
  ajv.addFormat("int64", { type: "number", validate: Number.isInteger });
  ajv.addFormat("double", { type: "number", validate: () => true });
  ajv.addSchema(doc, "openapi.json");
});

function exchanges() {
  assert.ok(folder, "IMPOSER_EXCHANGE_LOG is not set (run the test through ctest)");
  return fs.readdirSync(folder).filter((name) => name.endsWith(".jsonl")).flatMap((name) =>
    fs.readFileSync(path.join(folder, name), "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line)));
}

// The path as the service routes it: no query, escapes of unreserved
// characters decoded; another escape matches no route.
function routedPath(target) {
  const raw = target.split("?")[0];
  const decoded = raw.replace(/%([0-9a-fA-F]{2})/g, (escape, hex) => {
    const c = String.fromCharCode(parseInt(hex, 16));
    return /[A-Za-z0-9\-._~]/.test(c) ? c : escape;
  });
  return decoded.includes("%") ? null : decoded;
}

const pointer = (...keys) => "#/" + keys.map((key) => encodeURIComponent(String(key).replaceAll("~", "~0").replaceAll("/", "~1"))).join("/");

// The response described for the status, and the JSON pointer of its place.
function described(operation, status) {
  let where = pointer("paths", operation, "post", "responses", status);
  let response = doc.paths[operation].post.responses[status];
  if (response?.$ref) {
    where = response.$ref;
    response = response.$ref.split("/").slice(1).reduce((node, key) => node[key], doc);
  }
  return { response, where };
}

// What is wrong with the answer, or nothing.
function problems(operation, exchange) {
  const { response, where } = described(operation, String(exchange.status));
  if (!response) return [`status ${exchange.status} is not described`];
  const found = [];
  for (const [name, header] of Object.entries(response.headers ?? {})) {
    const value = exchange.headers[name.toLowerCase()];
    if (value === undefined) found.push(`header ${name} missing`);
    else if (!ajv.validate(header.schema, value)) found.push(`header ${name}: ${ajv.errorsText()}`);
  }
  const mediaType = exchange.headers["content-type"];
  if (!response.content) {
    if (mediaType !== undefined || exchange.body !== "") found.push(`a body (${mediaType}) where none is described`);
    return found;
  }
  if (!(mediaType in response.content)) {
    found.push(`media type ${mediaType} is not described (${Object.keys(response.content).join(", ")})`);
    return found;
  }
  let body;
  try {
    body = JSON.parse(exchange.body);
  } catch (error) {
    return [...found, `body is not JSON: ${error.message}`];
  }
  const schema = `openapi.json${where.replace(/^#/, "#")}/content/${pointer(mediaType).slice(2)}/schema`;
  const validate = ajv.getSchema(schema);
  if (!validate(body)) found.push(`body: ${ajv.errorsText(validate.errors)}`);
  return found;
}

test("every answer to an operation of the description is true to it", async (t) => {
  const all = exchanges();
  const failures = [];
  const seen = new Map();  // "POST /path status" -> count
  let outside = 0, unparsed = 0;
  for (const exchange of all) {
    if (exchange.method === null) { ++unparsed; continue; }
    const operation = routedPath(exchange.target);
    if (exchange.method !== "POST" || !doc.paths[operation]?.post) { ++outside; continue; }
    const key = `${operation} ${exchange.status}`;
    seen.set(key, (seen.get(key) ?? 0) + 1);
    for (const problem of problems(operation, exchange))
      failures.push(`POST ${exchange.target} ${exchange.requestBody.slice(0, 200)} -> ${exchange.status}: ${problem}; body ${exchange.body.slice(0, 300)}`);
  }
  const checked = [...seen.values()].reduce((a, b) => a + b, 0);
  t.diagnostic(`${all.length} answers: ${checked} to operations checked, ${outside} outside the description, ` +
               `${unparsed} to bytes that are no well-formed request`);
  t.diagnostic([...seen].sort().map(([key, count]) => `${key}: ${count}`).join(", "));
  assert.deepEqual(failures.slice(0, 20), []);
  // The tests exercise every operation's success and its main refusals.
  for (const operation of Object.keys(doc.paths).filter((route) => doc.paths[route].post)) {
    assert.ok(seen.get(`${operation} 200`) > 0, `no success of ${operation} was checked`);
    assert.ok(seen.get(`${operation} 400`) > 0, `no refusal of ${operation} was checked`);
  }
});
