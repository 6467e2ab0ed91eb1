// Talking to the engine: it runs in a Web Worker made from the page's own
// script elements (the engine's JavaScript, its WebAssembly in base64, and
// the worker's script), so that nothing is fetched. call(op, args) posts one
// request and gives a promise of its result; typed arrays in transfer are
// handed over without a copy.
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
const call = (op, args = {}, transfer = []) => new Promise((resolve, reject) => {
  const id = nextId++;
  waiting.set(id, { resolve, reject });
  worker.postMessage({ id, op, ...args }, transfer);
});
