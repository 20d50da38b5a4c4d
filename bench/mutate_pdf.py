#!/usr/bin/env python3
"""Writes a mutated copy of a PDF, every choice drawn from the given seed.

Two families:
  bytes      byte flips, insertions, deletions, duplicated ranges and truncation
  structure  the file as objects (its object streams unpacked by qpdf first):
             references pointed at the wrong kind of object (resources at
             page-tree nodes or pages, contents at pages or dictionaries,
             parents in loops, kids at ancestors, annotations and XObjects at
             pages), objects copied inside others, endobj or endstream
             deleted; a fresh cross-reference table keeps most mutants
             readable, so that they reach the imposition and not only the
             parser.
The family is the one named, or with "any" the seed's (even: bytes, odd:
structure). A source that qpdf cannot rewrite gets byte mutations.
Usage: mutate_pdf.py SEED SOURCE TARGET [bytes|structure|any]
Prints the family it used."""
import os
import random
import re
import subprocess
import sys
import tempfile


def MutateBytes(data: bytearray, rng: random.Random) -> bytearray:
    for _ in range(rng.randint(1, 8)):
        if not data:
            break
        at = rng.randrange(len(data))
        kind = rng.randrange(6)
        if kind == 0:  # flip bits of a few bytes
            for i in range(at, min(len(data), at + rng.randint(1, 4))):
                data[i] ^= 1 << rng.randrange(8)
        elif kind == 1:  # random bytes, sometimes PDF syntax that matters
            token = rng.choice([b"obj", b"endobj", b"stream", b"<<", b">>", b"R", b"-1",
                                b"99999999", b"/Length", b"/Kids", b"xref", b"trailer"])
            data[at:at] = token if rng.random() < 0.5 else rng.randbytes(rng.randint(1, 16))
        elif kind == 2:  # delete a range
            del data[at:at + rng.randint(1, 64)]
        elif kind == 3:  # duplicate a range somewhere else
            chunk = data[at:at + rng.randint(1, 4096)]
            where = rng.randrange(len(data))
            data[where:where] = chunk
        elif kind == 4:  # overwrite digits, which are lengths, offsets and counts
            digits = [i for i in range(at, min(len(data), at + 256)) if 48 <= data[i] <= 57]
            for i in digits[:rng.randint(1, 4)]:
                data[i] = rng.randint(48, 57)
        elif rng.random() < 0.3:  # truncate, rarely
            del data[at:]
    return data


OBJECT_HEADER = re.compile(rb"(?m)^(\d+) (\d+) obj\b")
REFERENCE = rb"\d+ \d+ R"


class Obj:
    """One indirect object: its number and where its text lies in the file."""

    def __init__(self, number: int, start: int, end: int, text: bytes):
        self.number = number
        self.start, self.end = start, end
        head = text.split(b"stream", 1)[0]
        self.is_stream = b"stream" in text and b"endstream" in text
        self.is_dict = b"<<" in head[:64]
        self.kind = b""
        if re.search(rb"/Type\s*/Pages\b", head):
            self.kind = b"tree"
        elif re.search(rb"/Type\s*/Page\b", head):
            self.kind = b"page"
        elif re.search(rb"/Type\s*/Catalog\b", head):
            self.kind = b"catalog"


def Objects(data: bytes) -> list[Obj]:
    """The objects in file order; each runs to the next header, or to the cross-reference table."""
    heads = list(OBJECT_HEADER.finditer(data))
    tail = data.rfind(b"\nxref")
    if tail < 0:
        tail = len(data)
    found = []
    for i, head in enumerate(heads):
        end = heads[i + 1].start() if i + 1 < len(heads) else max(tail, head.end())
        found.append(Obj(int(head.group(1)), head.start(), end, data[head.start():end]))
    return found


def ValueEnd(data: bytes, at: int) -> int:
    """The end of the PDF value that begins at `at` (after blanks): a dictionary or array
    with what it nests, a reference, or one token."""
    while at < len(data) and data[at] in b" \t\r\n":
        at += 1
    if data.startswith(b"<<", at) or data.startswith(b"[", at):
        depth, i = 0, at
        while i < len(data):
            if data.startswith(b"<<", i) or data.startswith(b"[", i):
                depth += 1
                i += 2 if data[i] == ord("<") else 1
            elif data.startswith(b">>", i) or data.startswith(b"]", i):
                depth -= 1
                i += 2 if data[i] == ord(">") else 1
                if depth == 0:
                    return i
            else:
                i += 1
        return len(data)
    reference = re.compile(rb"\d+ \d+ R").match(data, at)
    if reference:
        return reference.end()
    token = re.compile(rb"/?[^\s/<>\[\]()]*").match(data, at)
    return max(token.end(), at + 1)


def Ref(obj: Obj) -> bytes:
    return b"%d 0 R" % obj.number


class Structure:
    def __init__(self, data: bytes, rng: random.Random):
        self.data = bytearray(data)
        self.rng = rng

    def objects(self, kind: bytes | None = None, dicts: bool = False) -> list[Obj]:
        return [o for o in Objects(bytes(self.data))
                if (kind is None or o.kind == kind) and (not dicts or o.is_dict)]

    def pick(self, objs: list[Obj]) -> Obj | None:
        return self.rng.choice(objs) if objs else None

    def set_key(self, obj: Obj, key: bytes, value: bytes) -> bool:
        """Sets `key` of the object's dictionary to `value`, replacing what it had."""
        text = bytes(self.data[obj.start:obj.end])
        found = re.search(rb"/" + key + rb"(?=[\s/<\[(])", text)
        if found:
            at = obj.start + found.end()
            self.data[at:ValueEnd(self.data, at)] = b" " + value
            return True
        opening = text.find(b"<<")
        if opening < 0:
            return False
        at = obj.start + opening + 2
        self.data[at:at] = b" /" + key + b" " + value + b" "
        return True

    def wrong_resources(self) -> bool:
        target = self.pick(self.objects(b"tree") + self.objects(b"page"))
        holder = self.pick(self.objects(b"page") + self.objects(b"tree"))
        return bool(target and holder) and self.set_key(holder, b"Resources", Ref(target))

    def wrong_contents(self) -> bool:
        page = self.pick(self.objects(b"page"))
        target = self.pick(self.objects(b"page") +
                           [o for o in self.objects(dicts=True) if not o.is_stream])
        if not (page and target):
            return False
        value = Ref(target) if self.rng.random() < 0.6 else b"[" + Ref(target) + b"]"
        return self.set_key(page, b"Contents", value)

    def parent_loop(self) -> bool:
        child = self.pick(self.objects(b"page") + self.objects(b"tree"))
        if not child:
            return False
        parent = self.pick([child] + self.objects(b"page") + self.objects(b"tree"))
        return self.set_key(child, b"Parent", Ref(parent))

    def kids_to_ancestor(self) -> bool:
        node = self.pick(self.objects(b"tree"))
        if not node:
            return False
        ancestor = self.pick(self.objects(b"tree") + self.objects(b"catalog") + [node])
        text = bytes(self.data[node.start:node.end])
        kids = re.search(rb"/Kids\s*\[", text)
        if not kids:
            return False
        at = node.start + kids.end()
        self.data[at:at] = Ref(ancestor) + b" "
        return True

    def annotation_or_xobject_at_page(self) -> bool:
        page = self.pick(self.objects(b"page"))
        target = self.pick(self.objects(b"page") + self.objects(b"tree"))
        if not (page and target):
            return False
        if self.rng.random() < 0.5:
            return self.set_key(page, b"Annots", b"[" + Ref(target) + b"]")
        # An XObject entry of some resources, else new resources holding one.
        text = bytes(self.data)
        entries = list(re.finditer(rb"/XObject\s*<<[^>]*?/[^\s/<>\[\]()]+\s+(\d+ \d+ R)", text))
        if entries:
            entry = self.rng.choice(entries)
            self.data[entry.start(1):entry.end(1)] = Ref(target)
            return True
        return self.set_key(page, b"Resources",
                            b"<< /XObject << /Fx0 " + Ref(target) + b" >> >>")

    def any_reference_elsewhere(self) -> bool:
        refs = list(re.finditer(REFERENCE, bytes(self.data)))
        objs = self.objects()
        if not refs or not objs:
            return False
        ref = self.rng.choice(refs)
        self.data[ref.start():ref.end()] = Ref(self.rng.choice(objs))
        return True

    def object_inside_another(self) -> bool:
        objs = self.objects()
        copied, holder = self.pick(objs), self.pick(self.objects(dicts=True))
        if not (copied and holder):
            return False
        text = bytes(self.data[copied.start:copied.end])
        if self.rng.random() < 0.5:  # the whole object, header and all
            chunk = text
        else:  # its dictionary alone, as a value
            opening = text.find(b"<<")
            if opening < 0:
                return False
            chunk = b"/Copied " + text[opening:ValueEnd(text, opening)]
        at = holder.start + bytes(self.data[holder.start:holder.end]).find(b"<<") + 2
        self.data[at:at] = b" " + chunk + b" "
        return True

    def delete_keyword(self) -> bool:
        keyword = self.rng.choice([b"endobj", b"endstream"])
        spots = [m.start() for m in re.finditer(keyword, bytes(self.data))]
        if not spots:
            return False
        at = self.rng.choice(spots)
        del self.data[at:at + len(keyword)]
        return True

    def page_type_swapped(self) -> bool:
        node = self.pick(self.objects(b"page") + self.objects(b"tree"))
        if not node:
            return False
        return self.set_key(node, b"Type", b"/Pages" if node.kind == b"page" else b"/Page")

    def with_fresh_xref(self) -> bytes:
        """The objects followed by a cross-reference table of where they now start and
        the old trailer's entries."""
        data = bytes(self.data)
        trailers = list(re.finditer(rb"trailer\s*<<", data))
        trailer = b"<< /Root 1 0 R >>"
        if trailers:
            at = trailers[-1].end() - 2
            trailer = data[at:ValueEnd(data, at)]
        trailer = re.sub(rb"/(Prev|XRefStm|Size)\s+\d+", b"", trailer)
        body_end = data.rfind(b"\nxref")
        body = data[:body_end + 1] if body_end >= 0 else data
        offsets = {}
        for obj in Objects(body):
            offsets.setdefault(obj.number, obj.start)
        size = max(offsets, default=0) + 1
        table = [b"xref\n0 %d\n" % size, b"0000000000 65535 f \n"]
        for number in range(1, size):
            table.append(b"%010d 00000 n \n" % offsets[number] if number in offsets
                         else b"0000000000 65535 f \n")
        trailer = trailer[:2] + b" /Size %d" % size + trailer[2:]
        return (body + b"".join(table) + b"trailer\n" + trailer +
                b"\nstartxref\n%d\n%%%%EOF\n" % len(body))


STRUCTURE_MUTATIONS = [
    Structure.wrong_resources, Structure.wrong_contents, Structure.parent_loop,
    Structure.kids_to_ancestor, Structure.annotation_or_xobject_at_page,
    Structure.any_reference_elsewhere, Structure.object_inside_another,
    Structure.delete_keyword, Structure.page_type_swapped,
]
# Wrong references are what this family is for; the rest are rarer.
STRUCTURE_WEIGHTS = [4, 3, 2, 2, 3, 2, 2, 1, 1]


def Unpacked(source: str) -> bytes | None:
    """The source rewritten without object streams (objects in the open), or None."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "unpacked.pdf")
        run = subprocess.run(["qpdf", "--object-streams=disable", "--stream-data=preserve",
                              source, out], capture_output=True)
        if run.returncode not in (0, 3) or not os.path.exists(out):
            return None
        with open(out, "rb") as f:
            return f.read()


def MutateStructure(data: bytes, rng: random.Random) -> bytes:
    structure = Structure(data, rng)
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
        for _ in range(8):  # a mutation that finds nothing to change gives way to another
            if rng.choices(STRUCTURE_MUTATIONS, STRUCTURE_WEIGHTS)[0](structure):
                break
    return structure.with_fresh_xref()


def main() -> None:
    seed, source, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    family = sys.argv[4] if len(sys.argv) > 4 else "bytes"
    if family == "any":
        family = "structure" if seed % 2 else "bytes"
    rng = random.Random(seed)
    unpacked = Unpacked(source) if family == "structure" else None
    if unpacked is not None:
        mutated = MutateStructure(unpacked, rng)
    else:
        family = "bytes"
        with open(source, "rb") as f:
            mutated = MutateBytes(bytearray(f.read()), rng)
    with open(target, "wb") as f:
        f.write(mutated)
    print(family)


if __name__ == "__main__":
    main()
