// Three instances behind HAProxy (deploy/haproxy.cfg) over one output folder:
// 300 mixed requests, 16 at a time, identical impositions racing on different
// instances, one instance SIGKILLed midway and started again. Every answer
// must be what a single instance answers, every output whole and byte for
// byte what a single instance writes, and no temporary file may be left.
// Without haproxy the test is skipped, unless IMPOSER_REQUIRE_CLUSTER_TOOLS is
// set (scripts/test.sh sets it: it installs them).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { freePort, skipWithout, spawnListening, startService, workersOf } from "./service.mjs";

const root = path.resolve(import.meta.dirname, "../../..");

const skip = skipWithout({ haproxy: "haproxy", qpdf: "qpdf" });

const kRequests = 300;
const kAtOnce = 16;

// The requests, each made for an output folder: a few distinct ones, so that
// identical impositions race on different instances.
function templates(source, out) {
  const imposition = (nup, impositionMode) => ({
    nup, variantId: "", pageSize: { width: 148, height: 210 }, sheetSize: { width: 320, height: 450 },
    impositionMode, binding: "side", duplex: "long", resizeMode: "usePdfSize",
  });
  const marks = { kind: "centerMarks", svg: '<path d="M160 0v6M160 444v6" stroke="#000" stroke-width="0.25"/>' };
  return [
    ["/impose", { filepath: source, outputDirBase: `${out}/jobs`, imposition: imposition(4, "booklet") }],
    ["/impose", { filepath: source, outputDirBase: `${out}/jobs`, imposition: imposition(2, "perfect") }],
    ["/impose", { filepath: source, outputDirBase: `${out}/jobs`, imposition: { ...imposition(4, "perfect"), overlays: [marks] } }],
    // Written again by every request: renames racing over one name.
    ["/impose", { filepath: source, outputDirBase: `${out}/again`, imposition: imposition(2, "booklet"), overwrite: true }],
    ["/export", { imposeRequest: { filepath: source, outputDirBase: `${out}/jobs`, imposition: imposition(4, "booklet") },
                  filepathOutput: `${out}/press/booklet.pdf` }],
    ["/generate-numbered", { outputDirBase: `${out}/numbered`, numberedPages: { pages: 12, size: { width: 148, height: 210 } } }],
    ["/generate-numbered", { outputDirBase: `${out}/numbered`, numberedPages: { pages: 4, size: { width: 210, height: 297 } }, overwrite: true }],
    ["/info", { filepath: source }],
    ["/page-ordering", { nPages: 16, imposition: imposition(4, "booklet") }],
    ["/info-imposition", { nup: 8, variantId: "" }],
    // Refused alike everywhere.
    ["/impose", { filepath: `${out}/missing.pdf`, outputDirBase: `${out}/jobs`, imposition: imposition(4, "booklet") }],
  ];
}

async function post(url, route, record) {
  const response = await fetch(`${url}${route}`, {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(record),
  });
  return { status: response.status, body: await response.text() };
}

// Every file under `dir`, by its path relative to it.
function filesUnder(dir) {
  return fs.readdirSync(dir, { recursive: true })
    .filter((name) => fs.statSync(path.join(dir, name)).isFile())
    .sort();
}

async function startHaproxy(port, instances, dir) {
  const config = path.join(dir, "haproxy.cfg");
  fs.writeFileSync(config, fs.readFileSync(path.join(root, "deploy/haproxy.cfg"), "utf8") +
    instances.map((instance, i) => `    server imposer${i + 1} 127.0.0.1:${instance.port} check\n`).join(""));
  const { child } = await spawnListening("haproxy", ["-db", "-f", config], port, {
    env: { ...process.env, IMPOSER_FRONT_PORT: String(port) },
  });
  return {
    url: `http://127.0.0.1:${port}`,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill("SIGTERM");
      await once(child, "exit");
    },
  };
}

async function gone(pids) {
  const deadline = Date.now() + 30000;
  for (const pid of pids) {
    while (fs.existsSync(`/proc/${pid}`) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

test("three instances behind HAProxy answer as one, one of them killed midway", { skip, timeout: 120000 }, async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-cluster-"));
  const single = path.join(work, "single");
  const shared = path.join(work, "shared");
  fs.mkdirSync(single);
  fs.mkdirSync(shared);
  const running = [];
  try {
    const reference = await startService({ args: ["-listen", "127.0.0.1"] });
    running.push(reference);
    const made = await post(reference.url, "/generate-numbered", {
      outputDirBase: work, numberedPages: { pages: 8, size: { width: 148, height: 210 } } });
    assert.equal(made.status, 200, made.body);
    const source = JSON.parse(made.body).filepath;

    // What one instance answers, with the output folder as "<out>".
    const expected = [];
    for (const [route, record] of templates(source, single)) {
      const answer = await post(reference.url, route, record);
      expected.push({ status: answer.status, body: answer.body.replaceAll(single, "<out>") });
    }
    await reference.stop();
    assert.ok(expected.some(({ status }) => status !== 200), "the refused request is among them");

    const instances = [];
    for (let i = 0; i < 3; ++i) instances.push(await startService({ args: ["-listen", "127.0.0.1", "-pdf-workers", "1"] }));
    running.push(...instances);
    const balancer = await startHaproxy(await freePort(), instances, work);
    running.push(balancer);

    const requests = templates(source, shared);
    const answers = new Array(kRequests);
    let next = 0;
    let killed = null;
    let restarted = null;
    let orphans = [];
    const client = async () => {
      while (next < kRequests) {
        const index = next++;
        if (index === kRequests / 3 && !killed) {
          // Killed with requests in flight, and started again a little later.
          killed = instances[1];
          orphans = workersOf(killed.pid);
          await killed.kill();
          restarted = (async () => {
            await new Promise((resolve) => setTimeout(resolve, 300));
            instances[1] = await startService({ port: killed.port, args: ["-listen", "127.0.0.1", "-pdf-workers", "1"] });
            running.push(instances[1]);
          })();
        }
        const which = index % requests.length;
        const answer = await post(balancer.url, ...requests[which]);
        answers[index] = { which, status: answer.status, body: answer.body.replaceAll(shared, "<out>") };
      }
    };
    await Promise.all(Array.from({ length: kAtOnce }, client));
    assert.ok(killed, "an instance was killed during the run");
    await restarted;

    const differing = answers.filter(({ which, status, body }) =>
      status !== expected[which].status || body !== expected[which].body);
    assert.deepEqual(differing.slice(0, 3), [], `${differing.length} of ${kRequests} answers differ from a single instance's`);

    // Everything at rest: the restarted instance too, the killed one's workers gone.
    await gone(orphans);
    for (const service of running) await service.stop();
    const singleFiles = filesUnder(single);
    const sharedFiles = filesUnder(shared);
    // Beside each file used again lies its checksum, the same as a single instance's.
    const isChecksum = (name) => name.endsWith(".xxh128");
    assert.deepEqual(sharedFiles.filter((name) => path.basename(name).startsWith(".") && !isChecksum(name)), [],
      "temporary files left");
    assert.deepEqual(sharedFiles, singleFiles);
    assert.ok(sharedFiles.length >= 8, sharedFiles.join(" "));
    for (const name of sharedFiles) {
      if (!isChecksum(name)) execFileSync("qpdf", ["--check", path.join(shared, name)], { stdio: "ignore" });
      assert.ok(fs.readFileSync(path.join(shared, name)).equals(fs.readFileSync(path.join(single, name))),
        `${name} differs from a single instance's`);
    }
  } finally {
    for (const service of running) await (service.kill ? service.kill() : service.stop());
    fs.rmSync(work, { recursive: true, force: true });
  }
});
