// /metrics after some traffic: promtool accepts the text, and the counters
// moved as the traffic says. Without promtool the test is skipped, unless
// IMPOSER_REQUIRE_CLUSTER_TOOLS is set (scripts/test.sh sets it: it installs
// them).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { post, skipWithout, startService, workersOf } from "./service.mjs";

const skip = skipWithout({ promtool: "prometheus" });

// The value of each sample line, by its name and labels as written.
function samples(text) {
  const values = new Map();
  for (const line of text.split("\n")) {
    if (line === "" || line.startsWith("#")) continue;
    const cut = line.lastIndexOf(" ");
    values.set(line.slice(0, cut), Number(line.slice(cut + 1)));
  }
  return values;
}

test("the metrics pass promtool and count requests, jobs, worker ends, cache lookups and bytes", { skip, timeout: 60000 }, async () => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-metrics-"));
  const service = await startService({ args: ["-pdf-workers", "1"] });
  try {
    const made = await post(`${service.url}/generate-numbered`, {
      outputDirBase: out, numberedPages: { pages: 8, size: { width: 148, height: 210 } } });
    assert.equal(made.status, 200, made.body);
    const source = JSON.parse(made.body).filepath;
    const impose = {
      filepath: source, outputDirBase: path.join(out, "jobs"),
      imposition: { nup: 4, variantId: "", pageSize: { width: 148, height: 210 }, sheetSize: { width: 320, height: 450 },
                    impositionMode: "booklet", binding: "side", duplex: "long", resizeMode: "usePdfSize" },
    };
    for (let i = 0; i < 3; ++i) assert.equal((await post(`${service.url}/impose`, impose)).status, 200);
    for (let i = 0; i < 2; ++i)
      assert.equal((await post(`${service.url}/page-ordering`, { nPages: 8, imposition: impose.imposition })).status, 200);
    assert.equal((await fetch(`${service.url}/healthz`)).status, 200);
    // The idle worker killed: the next job finds it ended.
    for (const pid of workersOf(service.pid)) process.kill(pid, "SIGKILL");
    assert.equal((await post(`${service.url}/info`, { filepath: source })).status, 500);
    assert.equal((await post(`${service.url}/info`, { filepath: source })).status, 200);

    const response = await fetch(`${service.url}/metrics`);
    assert.equal(response.status, 200);
    assert.equal(response.headers.get("content-type"), "text/plain; version=0.0.4; charset=utf-8");
    const text = await response.text();
    execFileSync("promtool", ["check", "metrics"], { input: text });

    const written = fs.readdirSync(out, { recursive: true })
      .map((name) => fs.statSync(path.join(out, name)))
      .filter((stat) => stat.isFile())
      .reduce((sum, stat) => sum + stat.size, 0);
    const got = samples(text);
    const expected = {
      'imposer_requests_total{operation="GenerateNumbered",status="200"}': 1,
      'imposer_requests_total{operation="Impose",status="200"}': 3,
      'imposer_requests_total{operation="PageOrdering",status="200"}': 2,
      'imposer_requests_total{operation="PdfInfo",status="500"}': 1,
      'imposer_requests_total{operation="PdfInfo",status="200"}': 1,
      'imposer_requests_total{operation="none",status="200"}': 1,
      'imposer_request_duration_seconds_count{operation="Impose"}': 3,
      'imposer_request_duration_seconds_bucket{operation="Impose",le="+Inf"}': 3,
      "imposer_pdf_jobs_running": 0,
      "imposer_pdf_jobs_waiting": 0,
      "imposer_pdf_job_wait_seconds_count": 6,
      'imposer_pdf_worker_restarts_total{cause="crash"}': 1,
      'imposer_pdf_worker_restarts_total{cause="memory"}': 0,
      'imposer_pdf_worker_restarts_total{cause="cpu_time"}': 0,
      'imposer_pdf_worker_restarts_total{cause="wall_time"}': 0,
      "imposer_imposition_cache_hits_total": 2,
      "imposer_imposition_cache_misses_total": 1,
      "imposer_written_bytes_total": written,
    };
    assert.deepEqual(Object.fromEntries(Object.keys(expected).map((name) => [name, got.get(name)])), expected);
  } finally {
    await service.stop();
    fs.rmSync(out, { recursive: true, force: true });
  }
});
