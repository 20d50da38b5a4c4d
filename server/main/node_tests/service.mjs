// Starts the real imposer executable on a free loopback port for a Node test
// and stops it again. IMPOSER_BIN_DIR names the folder of the executable.
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";

export async function freePort() {
  const server = net.createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}

export function connects(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, "127.0.0.1");
    socket.once("connect", () => { socket.destroy(); resolve(true); });
    socket.once("error", () => resolve(false));
  });
}

// `args` go to the executable after the port; `port` (a free one by default)
// lets a test start an instance again where it ran before.
// Why a test that needs `tools` ({command: Debian package}) is skipped, or
// false when every one is installed. Where IMPOSER_REQUIRE_CLUSTER_TOOLS is
// set (scripts/test.sh sets it: it installs them) a missing tool fails the
// test instead.
export function skipWithout(tools) {
  const missing = Object.entries(tools).filter(([tool]) => {
    try {
      execFileSync("sh", ["-c", `command -v ${tool}`], { stdio: "ignore" });
      return false;
    } catch {
      return true;
    }
  });
  if (missing.length === 0) return false;
  const names = missing.map(([tool]) => tool).join(", ");
  const packages = missing.map(([, debian]) => debian).join(" ");
  if (process.env.IMPOSER_REQUIRE_CLUSTER_TOOLS)
    throw new Error(`${names} not installed (scripts/install-deps.sh --test installs ${packages})`);
  return `${names} not installed: apt-get install ${packages}`;
}

// Spawns `command` and waits until something listens on `port`; its standard
// error is kept for the failure text and for the test.
export async function spawnListening(command, args, port, options = {}) {
  const child = spawn(command, args, { ...options, stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => { stderr += chunk; });
  const deadline = Date.now() + 10000;
  while (!(await connects(port))) {
    if (child.exitCode !== null || Date.now() > deadline) {
      child.kill("SIGKILL");
      throw new Error(`${path.basename(command)} did not start listening on ${port}: ${stderr}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return { child, stderr: () => stderr };
}

// The PDF workers of the process `pid`: children of the threads that start
// them, so every thread's list.
export function workersOf(pid) {
  const tasks = `/proc/${pid}/task`;
  try {
    return fs.readdirSync(tasks).flatMap((task) =>
      fs.readFileSync(`${tasks}/${task}/children`, "utf8").trim().split(/\s+/).filter(Boolean).map(Number));
  } catch {
    return [];
  }
}

// `args` go to the executable after the port; `port` (a free one by default)
// lets a test start an instance again where it ran before.
export async function startService({ args = [], port } = {}) {
  const dir = process.env.IMPOSER_BIN_DIR;
  if (!dir) throw new Error("IMPOSER_BIN_DIR is not set (run the test through ctest)");
  port ??= await freePort();
  const { child, stderr } = await spawnListening(`${dir}/imposer`, ["-port", String(port), ...args], port);
  return {
    url: `http://127.0.0.1:${port}`,
    port,
    pid: child.pid,
    stderr,
    async kill() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill("SIGKILL");
      await once(child, "exit");
    },
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill("SIGTERM");
      await once(child, "exit");
    },
  };
}

// fetch, recording each exchange into the exchange log when IMPOSER_EXCHANGE_LOG
// names one (testing/http/exchange_log.hpp has its form), for the
// check of every answer against the OpenAPI description.
export async function recordedFetch(input, init) {
  const request = new Request(input, init);
  const requestBody = await request.clone().text();
  const response = await fetch(request);
  const folder = process.env.IMPOSER_EXCHANGE_LOG;
  if (folder) {
    const url = new URL(request.url);
    fs.appendFileSync(path.join(folder, `exchanges-node-${process.pid}.jsonl`), JSON.stringify({
      method: request.method, target: url.pathname + url.search,
      contentType: request.headers.get("content-type") ?? "", requestBody,
      status: response.status, headers: Object.fromEntries(response.headers),
      body: await response.clone().text(),
    }) + "\n");
  }
  return response;
}

// POSTs a record as JSON; gives the status, the headers and the body text.
export async function post(url, record) {
  const response = await recordedFetch(url, {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(record),
  });
  return { status: response.status, headers: response.headers, body: await response.text() };
}

// Whether the page in Chromium `page` declares an icon that the browser
// decodes, so that the browser need not ask for /favicon.ico. Throws when the
// declared icon does not decode.
export function declaresIcon(page) {
  return page.evaluate(async () => {
    const link = document.querySelector('link[rel~="icon"]');
    if (!link) return false;
    const image = new Image();
    image.src = link.href;
    await image.decode();
    return true;
  });
}
