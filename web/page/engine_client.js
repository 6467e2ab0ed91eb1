// Talking to the engine: it runs in a Web Worker made from the page's own
// script elements (the engine's JavaScript, its WebAssembly in base64, and
// the worker's script), so that nothing is fetched. call(op, args) posts one
// request and gives a promise of its result; typed arrays in transfer are
// handed over without a copy. A large dialogue is sent to the worker once:
// the worker keeps the last few, and later requests name them.
"use strict";

const worker = new Worker(URL.createObjectURL(new Blob(
  [document.getElementById("engine-source").textContent, "\nconst QUORVEL_WASM = \"",
   document.getElementById("engine-wasm").textContent.trim(), "\";\n",
   document.getElementById("worker-source").textContent], { type: "text/javascript" })));
let nextId = 1;
const waiting = new Map();
worker.onmessage = (e) => {
  const { id, result, error } = e.data;
  const w = waiting.get(id);
  waiting.delete(id);
  if (error !== undefined) w.reject(new Error(error)); else w.resolve(result);
};
worker.onerror = (e) => {
  document.getElementById("engine-state").textContent = "The engine failed to start: " + e.message;
};
const KEPT_LARGE = 1 << 20;  // bytes: a dialogue this long or longer is kept in the worker
const KEPT_COUNT = 3;        // the worker keeps this many, the last sent
const keptIds = new WeakMap();
// The files large dialogues were read from: the worker reads such a file
// itself, and the page's thread copies nothing.
const fileOf = new WeakMap();
const readFrom = (bytes, file) => fileOf.set(bytes, file);
const kept = [];  // their ids, the oldest first, as the worker has them
let nextBytesId = 1;
function sent(bytes) {
  if (!(bytes instanceof Uint8Array) || bytes.length < KEPT_LARGE) return bytes;
  let id = keptIds.get(bytes);
  if (id === undefined) keptIds.set(bytes, id = nextBytesId++);
  if (kept.includes(id)) return { kept: id };
  kept.push(id);
  if (kept.length > KEPT_COUNT) kept.shift();
  return fileOf.has(bytes) ? { kept: id, file: fileOf.get(bytes) } : { kept: id, bytes };
}
const call = (op, args = {}, transfer = []) => new Promise((resolve, reject) => {
  const id = nextId++;
  waiting.set(id, { resolve, reject });
  const m = { id, op, ...args };
  if ("bytes" in m) m.bytes = sent(m.bytes);
  if (Array.isArray(m.dialogues)) m.dialogues = m.dialogues.map(sent);
  worker.postMessage(m, transfer);
});
