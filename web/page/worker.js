// The engine in a Web Worker: the page posts {id, op, ...} and gets back
// {id, result} (or {id, error}); every verdict comes from the engine.
"use strict";
let engine = null;
// The WebAssembly is handed over as bytes: the engine fetches nothing.
const wasmBinary = Uint8Array.from(atob(QUORVEL_WASM), (c) => c.charCodeAt(0));
const ready = QuorvelEngine({ wasmBinary }).then((m) => { engine = m; });

function withBytes(bytes, call) {
  const p = engine._malloc(Math.max(bytes.length, 1));
  engine.HEAPU8.set(bytes, p);
  try { return call(p, bytes.length); } finally { engine._free(p); }
}
const utf8 = new TextEncoder();
const json = (ptr) => JSON.parse(engine.UTF8ToString(ptr));
const text = (ptr) => engine.UTF8ToString(ptr);
const bytesOf = (ptr) => engine.HEAPU8.slice(ptr, ptr + engine._qv_length());

const ops = {
  programs: () => json(engine._qv_programs()),
  // With the reference's transcript, for the dialogue shown.
  judge: (m) => withBytes(m.bytes, (p, n) => json(engine._qv_judge(p, n, m.maxRows, (m.strict ? 1 : 0) | 2))),
  judgeAll: (m) => m.dialogues.map((b) => withBytes(b, (p, n) => json(engine._qv_judge(p, n, m.maxRows, m.strict ? 1 : 0)))),
  view: (m) => withBytes(m.bytes, (p, n) => {
    engine._qv_judge(p, n, m.maxRows, m.strict ? 1 : 0);
    return json(engine._qv_view(p, n, m.program, m.maxRows));
  }),
  editable: (m) => withBytes(m.bytes, (p, n) => text(engine._qv_editable(p, n))),
  bytes: (m) => withBytes(utf8.encode(m.text), (p, n) => bytesOf(engine._qv_bytes(p, n))),
  // make bench: the time of one judgement, the median of batches of calls.
  bench: (m) => withBytes(m.bytes, (p, n) => {
    const batches = [];
    for (let b = 0; b < m.batches; b++) {
      const t = performance.now();
      for (let i = 0; i < m.calls; i++) engine._qv_judge(p, n, m.maxRows, 0);
      batches.push((performance.now() - t) / m.calls * 1000);
    }
    batches.sort((a, b) => a - b);
    return batches[batches.length >> 1];
  }),
  // The suite as the engine reads it: each name and each dialogue's bytes,
  // a 4-byte length before each.
  analyse: (m) => {
    const parts = [];
    for (const d of m.dialogues) {
      for (const bytes of [utf8.encode(d.name), d.bytes]) {
        const size = new Uint8Array(4);
        new DataView(size.buffer).setUint32(0, bytes.length, true);
        parts.push(size, bytes);
      }
    }
    const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    parts.reduce((at, p) => { all.set(p, at); return at + p.length; }, 0);
    return withBytes(all, (p, n) => json(engine._qv_analyse(p, n, m.maxRows, m.strict ? 1 : 0)));
  },
};

onmessage = async (e) => {
  await ready;
  const m = e.data;
  try {
    postMessage({ id: m.id, result: ops[m.op](m) });
  } catch (err) {
    postMessage({ id: m.id, error: String(err) });
  }
};
