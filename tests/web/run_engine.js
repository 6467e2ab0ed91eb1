// Runs dialogues through the engine's WebAssembly module under node, as the
// page's worker does, for every one of the sixteen programs.
//   node run_engine.js ENGINE_JS MAX_ROWS < dialogues > runs
// In: each dialogue as a 4-byte little-endian length and its bytes. Out: for
// each dialogue and program in order, the ending as one line of JSON, then
// the output's length (4 bytes) and its bytes.
"use strict";
const fs = require("fs");
const engine = require("path").resolve(process.argv[2]);
const QuorvelEngine = require(engine);

// The WebAssembly is handed over as bytes, as the page's worker does.
QuorvelEngine({ wasmBinary: fs.readFileSync(engine.replace(/\.js$/, ".wasm")) }).then((m) => {
  const input = fs.readFileSync(0);
  const count = JSON.parse(m.UTF8ToString(m._qv_programs())).programs.length;
  const chunks = [];
  for (let at = 0; at < input.length;) {
    const n = input.readUInt32LE(at);
    const dialogue = input.subarray(at + 4, at + 4 + n);
    at += 4 + n;
    const p = m._malloc(Math.max(n, 1));
    m.HEAPU8.set(dialogue, p);
    for (let k = 0; k < count; k++) {
      const out = m._qv_run(p, n, k, Number(process.argv[3]));
      const bytes = Buffer.from(m.HEAPU8.slice(out, out + m._qv_length()));
      const ending = Buffer.from(m.UTF8ToString(m._qv_ending()) + "\n");
      const size = Buffer.alloc(4);
      size.writeUInt32LE(bytes.length);
      chunks.push(ending, size, bytes);
    }
    m._free(p);
  }
  fs.writeSync(1, Buffer.concat(chunks));
});
