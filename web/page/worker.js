// The engine in a Web Worker: the page posts {id, op, ...} and gets back
// {id, result} (or {id, error}); every verdict comes from the engine. The
// worker also reads the reports the page opens (their records checked, each
// dialogue's results in eight words) and writes and reads the suite's .zip
// (fflate, bundled before this script when the page is built).
"use strict";
let engine = null;
// The WebAssembly is handed over as bytes (deflated in the page): the engine
// fetches nothing.
const wasmBinary = fflate.inflateSync(Uint8Array.from(atob(QUORVEL_WASM), (c) => c.charCodeAt(0)));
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
const WORDS = 8;  // of a dialogue's results, as qv_judge_compact gives them

let programs = null;
function programList() {
  if (!programs) programs = json(engine._qv_programs());
  return programs;
}

// --- Reports: the records of quorvel-compare --format json ------------------
// A record is kept when its runs are the sixteen programs', in order, each
// with a verdict and an ending the engine knows; its results become the eight
// words the engine gives for a dialogue (the classes only when the report
// carries them).
const VERDICTS = new Set(["agrees", "told_apart", "reference"]);
function recordWords(record, words, at, groups, table) {
  const p = programList();
  const codes = p.programs.map((x) => x.code);
  if (!record || typeof record !== "object" || typeof record.dialogue !== "string") return "it has no dialogue name";
  const runs = record.runs;
  if (!Array.isArray(runs) || runs.length !== codes.length) {
    return "its runs are not the " + codes.length + " programs' (" + (Array.isArray(runs) ? runs.length : "no") + " runs)";
  }
  let told = 0, cut = 0, ref = null;
  for (let k = 0; k < codes.length; k++) {
    const run = runs[k];
    if (!run || run.program !== codes[k]) return "run " + (k + 1) + " is not program " + codes[k] + "'s";
    if (!VERDICTS.has(run.verdict) || p.endings.indexOf(run.ending) < 0) return "the run of " + codes[k] + " has no known verdict or ending";
    if (run.verdict === "told_apart") told |= 1 << k;
    if (run.ending === "cut") cut |= 1 << k;
    if (codes[k] === p.reference) ref = run;
  }
  words[at] = told;
  words[at + 1] = cut;
  let flags = 0;
  if (typeof groups === "string" && /^[0-9a-f]{16}$/.test(groups)) {
    words[at + 2] = parseInt(groups.slice(8), 16);
    words[at + 3] = parseInt(groups.slice(0, 8), 16);
    flags |= 4;
  }
  words[at + 4] = p.endings.indexOf(ref.ending);
  words[at + 5] = Number.isInteger(ref.place) ? ref.place : 0;
  words[at + 6] = Number.isInteger(ref.exit_status) ? ref.exit_status : -1;
  if (typeof table === "boolean") flags |= 8 | (table ? 1 : 0) | (!table && ref.ending !== "complete" ? 2 : 0);
  words[at + 7] = flags;
  return null;
}
const shortName = (name) => JSON.stringify(String(name).slice(0, 60));

// Base64 of a dialogue in the page, checked: null when it is not base64.
function fromBase64(b64) {
  if (typeof b64 !== "string" || b64.length % 4 !== 0 || !/^[A-Za-z0-9+/]*={0,2}$/.test(b64)) return null;
  try {
    return Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  } catch (err) {
    return null;
  }
}

let report = null;  // the records of the last report opened, for reportRecord

// The page written by quorvel-compare --format html: its head, its entries
// (a record, the bytes, the classes, whether the reference reached its
// table) and its summary. What cannot be read is refused, one line each.
function readEmbedded(m) {
  let e;
  try {
    e = JSON.parse(m.text);
  } catch (err) {
    return { refused: ["the results written into this page are damaged (" + err.message + "): none could be read"] };
  }
  if (!e || typeof e !== "object" || !Array.isArray(e.entries)) return { refused: ["the results written into this page have no entries"] };
  const entries = e.entries.filter((x) => x !== null);
  const words = new Uint32Array(entries.length * WORDS);
  const names = [], dialogues = [], refused = [];
  let kept = 0, missing = 0;
  entries.forEach((x, i) => {
    const record = x && x.record;
    // A class page names each dialogue within its student's folder.
    const name = x && typeof x.name === "string" ? x.name : record && typeof record.dialogue === "string" ? record.dialogue : null;
    const why = recordWords(record, words, kept * WORDS, x && x.groups, x && x.table);
    if (why) {
      refused.push("entry " + (i + 1) + (name !== null ? " " + shortName(name) : "") + ": " + why);
      return;
    }
    if (x.bytes === null) { missing++; return; }
    const bytes = fromBase64(x.bytes);
    if (!bytes) { refused.push("entry " + (i + 1) + " " + shortName(name) + ": its bytes are not base64"); return; }
    names.push(name);
    dialogues.push(bytes);
    kept++;
  });
  const summary = e.summary && e.summary.summary && typeof e.summary.summary === "object" ? e.summary.summary : null;
  const head = e.head && typeof e.head === "object" ? e.head : {};
  return {
    title: typeof e.title === "string" ? e.title : "", judged: typeof e.judged === "string" ? e.judged : "",
    head: { max_rows: Number.isInteger(head.max_rows) ? head.max_rows : null, strict: head.strict === true },
    summary, names, dialogues, words: words.slice(0, kept * WORDS), refused, missing,
  };
}

// A JSON Lines report of quorvel-compare --format json: its records kept
// here (the page asks for one at a time), their results in words.
function readReport(m) {
  const lines = m.text.split("\n");
  let head = null, summary = null;
  const records = [], refused = [];
  let words = new Uint32Array(Math.max(1, lines.length) * WORDS);
  lines.forEach((line, i) => {
    if (!line.trim()) return;
    let r;
    try {
      r = JSON.parse(line);
    } catch (err) {
      refused.push("line " + (i + 1) + ": not JSON");
      return;
    }
    if (r && typeof r === "object" && "version" in r) head = r;
    else if (r && typeof r === "object" && "summary" in r) summary = r.summary;
    else {
      const why = recordWords(r, words, records.length * WORDS, null, null);
      if (why) refused.push("line " + (i + 1) + (r && typeof r.dialogue === "string" ? " " + shortName(r.dialogue) : "") + ": " + why);
      else records.push(r);
    }
  });
  if (!head || !summary || typeof summary !== "object") {
    return { refused: ["not a report of quorvel-compare --format json (it needs its first and last lines)"].concat(refused.slice(0, 5)) };
  }
  report = records;
  words = words.slice(0, records.length * WORDS);
  return { head, summary, names: records.map((r) => r.dialogue), words, refused };
}

// --- The suite as one .zip, and back ---------------------------------------
const ZIP_LIMIT = 256 << 20;  // the most a .zip may unpack to
const ZIP_FILES = 100000;
function unzip(m) {
  let size = 0, count = 0, refused = "";
  const files = fflate.unzipSync(m.bytes, {
    filter: (f) => {
      if (f.name.endsWith("/")) return false;
      size += f.originalSize;
      count++;
      if (size > ZIP_LIMIT || count > ZIP_FILES) { refused = "it unpacks to more than 256 MiB or 100,000 files"; return false; }
      return true;
    },
  });
  if (refused) throw new Error(refused);
  return Object.keys(files).sort().map((path) => ({ name: path.slice(path.lastIndexOf("/") + 1), bytes: files[path] }));
}

const ops = {
  programs: () => programList(),
  // With the first lines of the reference's transcript, for the dialogue shown.
  judge: (m) => withBytes(m.bytes, (p, n) => json(engine._qv_judge(p, n, m.maxRows, (m.strict ? 1 : 0) | 2))),
  judgeAll: (m) => m.dialogues.map((b) => withBytes(b, (p, n) => json(engine._qv_judge(p, n, m.maxRows, m.strict ? 1 : 0)))),
  // Many dialogues at once: eight words each, in one array.
  judgeBatch: (m) => {
    const words = new Uint32Array(m.dialogues.length * WORDS);
    m.dialogues.forEach((b, i) => withBytes(b, (p, n) => {
      const at = engine._qv_judge_compact(p, n, m.maxRows, m.strict ? 1 : 0) >> 2;
      words.set(engine.HEAPU32.subarray(at, at + WORDS), i * WORDS);
    }));
    return words;
  },
  transcript: (m) => withBytes(m.bytes, (p, n) => json(engine._qv_transcript(p, n, m.maxRows, m.from, m.count, m.maxBytes))),
  lines: (m) => withBytes(m.bytes, (p, n) => json(engine._qv_lines(p, n, m.from, m.count, m.maxBytes))),
  view: (m) => withBytes(m.bytes, (p, n) => {
    engine._qv_judge(p, n, m.maxRows, m.strict ? 1 : 0);
    return json(engine._qv_view(p, n, m.program, m.maxRows));
  }),
  editable: (m) => withBytes(m.bytes, (p, n) => text(engine._qv_editable(p, n))),
  bytes: (m) => withBytes(utf8.encode(m.text), (p, n) => bytesOf(engine._qv_bytes(p, n))),
  // The analysis from the classes of each dialogue's results (two words each).
  analyse: (m) => {
    const n = m.groups.length >> 1;
    const p = engine._malloc(Math.max(m.groups.length * 4, 4));
    try {
      engine.HEAPU32.set(m.groups, p >> 2);
      return json(engine._qv_analyse(p, n));
    } finally { engine._free(p); }
  },
  readEmbedded,
  readReport,
  reportRecord: (m) => (report && report[m.index]) || null,
  zip: (m) => {
    const files = {};
    m.names.forEach((name, i) => { files[m.folder + "/" + name] = [m.dialogues[i], { level: 6 }]; });
    return fflate.zipSync(files);
  },
  unzip,
  // make bench: the time of one judgement, the median of batches of calls.
  bench: (m) => withBytes(m.bytes, (p, n) => {
    const batches = [];
    for (let b = 0; b < m.batches; b++) {
      const t = performance.now();
      for (let i = 0; i < m.calls; i++) engine._qv_judge_compact(p, n, m.maxRows, 0);
      batches.push((performance.now() - t) / m.calls * 1000);
    }
    batches.sort((a, b) => a - b);
    return batches[batches.length >> 1];
  }),
};

// Typed arrays go back without a copy.
const transferOf = (result) => (result instanceof Uint8Array || result instanceof Uint32Array ? [result.buffer] : []);
// The large dialogues the page sent, the last few: the page names them
// after the first time ({kept: id}), in the same order it sent them.
const KEPT_COUNT = 3;
const kept = new Map();
function received(x) {
  if (!x || x instanceof Uint8Array || !("kept" in x)) return x;
  if (x.bytes || x.file) {
    const bytes = x.bytes || new Uint8Array(new FileReaderSync().readAsArrayBuffer(x.file));
    kept.set(x.kept, bytes);
    if (kept.size > KEPT_COUNT) kept.delete(kept.keys().next().value);
    return bytes;
  }
  return kept.get(x.kept);
}
onmessage = async (e) => {
  const m = e.data;
  // In the order sent, before any wait, so that the kept ones follow the page's.
  if ("bytes" in m) m.bytes = received(m.bytes);
  if (Array.isArray(m.dialogues)) m.dialogues = m.dialogues.map(received);
  await ready;
  try {
    const result = ops[m.op](m);
    postMessage({ id: m.id, result }, transferOf(result));
  } catch (err) {
    postMessage({ id: m.id, error: String(err && err.message || err) });
  }
};
