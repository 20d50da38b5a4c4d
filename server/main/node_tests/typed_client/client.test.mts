// A client typed from the OpenAPI description proves the description: the
// types are generated from it by openapi-typescript, this file is type-checked
// against them by tsc (the lines marked @ts-expect-error must be refused),
// and the compiled test drives the real executable through openapi-fetch:
// a numbered PDF generated, imposed and exported, a gang planned, and a
// failure read as the typed Error with its kind.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import createClient from "openapi-fetch";
import type { components, paths } from "./api.js";
import { recordedFetch, startService } from "./service.mjs";

type Schemas = components["schemas"];

let service: { url: string; stop(): Promise<void> };
let client: ReturnType<typeof createClient<paths>>;
let scratch: string;

before(async () => {
  service = await startService();
  client = createClient<paths>({ baseUrl: service.url, fetch: recordedFetch });
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "imposer-typed-client-"));
});
after(async () => {
  await service?.stop();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const a5: Schemas["Size"] = { width: 148, height: 210 };
const booklet: Schemas["Imposition"] = {
  nup: 4, variantId: "", pageSize: a5, sheetSize: { width: 320, height: 450 },
  impositionMode: "booklet", binding: "side", duplex: "long", resizeMode: "usePdfSize",
  overlays: [{ kind: "centerMarks", svg: '<path d="M160 0v6M160 444v6" stroke="#000"/>' }],
};

test("a numbered PDF is generated, imposed and exported through the typed client", async () => {
  const generated = await client.POST("/generate-numbered", {
    body: { outputDirBase: scratch, numberedPages: { pages: 8, size: a5 } },
  });
  assert.equal(generated.response.status, 200);
  const numbered: Schemas["PdfInfo"] | undefined = generated.data;
  assert.ok(numbered);
  assert.equal(numbered.filepath, path.join(scratch, "numbered-p8-148.0x210.0.pdf"));
  assert.equal(fs.readFileSync(numbered.filepath).subarray(0, 5).toString(), "%PDF-");

  const request: Schemas["ImposeRequest"] = {
    filepath: numbered.filepath, outputDirBase: path.join(scratch, "jobs"), imposition: booklet,
  };
  const imposed = await client.POST("/impose", { body: request });
  assert.equal(imposed.response.status, 200);
  const result: Schemas["ImposeResult"] | undefined = imposed.data;
  assert.ok(result);
  assert.equal(result.original.numberPages, 8);
  assert.equal(result.sheets.numberPages, 2);
  assert.deepEqual(result.sheets.size, booklet.sheetSize);
  const slots: Schemas["ImposedPageOrderingInfoItem"][] = result.imposedPageOrderingInfo;
  assert.deepEqual(slots.map((slot) => slot.pageNumber).sort((a, b) => a - b), [1, 2, 3, 4, 5, 6, 7, 8]);
  for (const file of [result.pages, result.imposed, result.sheets]) assert.ok(fs.existsSync(file.filepath), file.filepath);

  const press = path.join(scratch, "press.pdf");
  const exported = await client.POST("/export", { body: { imposeRequest: request, filepathOutput: press } });
  assert.equal(exported.response.status, 200);
  assert.equal(exported.error, undefined);
  assert.deepEqual(fs.readFileSync(press), fs.readFileSync(result.sheets.filepath));
});

test("a failure is read as the typed Error with its kind", async () => {
  const empty = path.join(scratch, "empty.pdf");
  fs.writeFileSync(empty, "");
  const { data, error, response } = await client.POST("/info", { body: { filepath: empty } });
  assert.equal(response.status, 500);
  assert.equal(data, undefined);
  assert.ok(error && "code" in error, JSON.stringify(error));
  const failure: Schemas["Error"] = error;
  const kind: Schemas["ErrorKind"] | undefined = failure.kind;
  assert.deepEqual([failure.code, failure.message, kind], [500, "file is empty", "fileIsEmpty"]);

  const refused = await client.POST("/impose", {
    body: { filepath: empty, outputDirBase: scratch, imposition: { ...booklet, nup: 1 } },
  });
  assert.equal(refused.response.status, 400);
  assert.ok(refused.error && "error_message" in refused.error);
  assert.match(refused.error.error_message, /nup \(int: value 1 less than 2\)/);
});

// Planned only, from the items' sizes: the layouts make every quantity
// within its overs, the totals add up, and no file is written.
test("a gang planned only from item sizes makes every quantity and writes nothing", async () => {
  const folder = path.join(scratch, "gang");
  const request: Schemas["GangRequest"] = {
    outputDirBase: folder, sheetSize: { width: 320, height: 450 }, planOnly: true,
    prepress: { bleed: 3, gripper: 10, marks: { crop: true } },
    items: [
      { id: "cards", size: { width: 85, height: 55 }, quantity: 2500 },
      { id: "postcards", size: { width: 148, height: 105 }, quantity: 400, maxOvers: 10 },
    ],
  };
  const { data, response } = await client.POST("/gang", { body: request });
  assert.equal(response.status, 200);
  const plan: Schemas["GangResult"] | undefined = data;
  assert.ok(plan);
  const made = new Map<string, number>();
  for (const layout of plan.layouts) {
    assert.equal(layout.sheets, undefined);
    for (const { id } of layout.placements) made.set(id, (made.get(id) ?? 0) + layout.runLength);
  }
  assert.deepEqual(plan.items, request.items.map(({ id, quantity }) => ({ id, quantity, produced: made.get(id) })));
  for (const { id, quantity, maxOvers } of request.items) {
    const produced = made.get(id) ?? 0;
    assert.ok(produced >= quantity && produced <= quantity * (1 + (maxOvers ?? Infinity) / 100), `${id}: ${produced}`);
  }
  const totalSheets = plan.layouts.reduce((sum, layout) => sum + layout.runLength, 0);
  assert.deepEqual([plan.totalSheets, plan.layoutCount, plan.cost], [totalSheets, plan.layouts.length, totalSheets + 50 * plan.layouts.length]);
  assert.ok(plan.areaBound >= 1 && plan.areaBound <= totalSheets, String(plan.areaBound));
  assert.equal(fs.existsSync(folder), false);
});

// Never called: what the generated types must refuse, checked by tsc.
export function refusedByTheTypes(): void {
  // @ts-expect-error nup is an integer, not text
  const textNup: Schemas["Imposition"] = { ...booklet, nup: "4" };
  // @ts-expect-error an enumeration value is one of the listed ones, case included
  const capitalised: Schemas["ImpositionMode"] = "Booklet";
  // @ts-expect-error filepath is required
  void client.POST("/info", { body: {} });
  // @ts-expect-error each operation is a POST
  void client.GET("/info", {});
  // @ts-expect-error a gang item's quantity is a number
  const textQuantity: Schemas["GangItem"] = { id: "cards", size: a5, quantity: "500" };
  void [textNup, capitalised, textQuantity];
}
