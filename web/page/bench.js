// The page: a suite of dialogues, an editor, the reference's transcript,
// the fifteen marks, the difference of a chosen variant, the kill matrix
// and the analysis. Every verdict, transcript, difference and analysis
// comes from the engine in the worker; this code only shows them.
"use strict";

const $ = (id) => document.getElementById(id);
const el = (tag, attrs = {}, ...children) => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === "class") e.className = v;
    else if (k.startsWith("on")) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v);
  }
  for (const c of children) e.append(c);
  return e;
};

// --- The engine ------------------------------------------------------------
const worker = new Worker(URL.createObjectURL(new Blob(
  [$("engine-source").textContent, "\nconst QUORVEL_WASM = \"", $("engine-wasm").textContent.trim(), "\";\n",
   $("worker-source").textContent], { type: "text/javascript" })));
let nextId = 1;
const waiting = new Map();
worker.onmessage = (e) => {
  const { id, result, error } = e.data;
  const w = waiting.get(id);
  waiting.delete(id);
  if (error !== undefined) w.reject(new Error(error)); else w.resolve(result);
};
worker.onerror = (e) => { $("engine-state").textContent = "The engine failed to start: " + e.message; };
const call = (op, args = {}) => new Promise((resolve, reject) => {
  const id = nextId++;
  waiting.set(id, { resolve, reject });
  worker.postMessage({ id, op, ...args });
});

// --- State -----------------------------------------------------------------
const state = {
  reference: "0100", variants: [], suite: [], current: -1, chosen: null,
  maxRows: 200000, strict: false, report: null,
};
const settings = () => ({ maxRows: state.maxRows, strict: state.strict });

function newName() {
  let n = state.suite.length + 1;
  while (state.suite.some((d) => d.name === "dialogue " + n)) n++;
  return "dialogue " + n;
}

async function judge(d) {
  d.result = await call("judge", { bytes: d.bytes, ...settings() });
  return d.result;
}

async function addDialogue(name, bytes, select = true) {
  const d = { name, bytes, text: await call("editable", { bytes }), result: null };
  state.suite.push(d);
  if (select) await judge(d); else d.result = (await call("judgeAll", { dialogues: [bytes], ...settings() }))[0];
  if (select) await choose(state.suite.length - 1); else render();
  return d;
}

// --- Rendering ---------------------------------------------------------------
function runOf(result, code) { return result.record.runs.find((r) => r.program === code); }
function endingText(end) {
  if (end.ending === "cut") return "cut after " + state.maxRows + " rows";
  return (end.ending === "Check_Error" ? "Check_Error at line " + end.place : end.ending) + ", exit status " + end.exit_status;
}

function renderSuite() {
  const list = $("suite");
  list.replaceChildren();
  state.suite.forEach((d, i) => {
    const told = d.result ? d.result.told_apart.length : 0;
    const li = el("li", {
      role: "option", "aria-selected": String(i === state.current), tabindex: i === state.current ? "0" : "-1",
      onclick: () => choose(i),
      onkeydown: (e) => {
        if (e.key === "ArrowDown" && i + 1 < state.suite.length) { choose(i + 1); e.preventDefault(); }
        if (e.key === "ArrowUp" && i > 0) { choose(i - 1); e.preventDefault(); }
        if (e.key === "Enter") $("editor").focus();
      },
    }, el("span", { class: "name", title: d.name }, d.name), el("span", { class: "count" }, told + "/" + state.variants.length));
    list.append(li);
  });
}

function renderDialogue() {
  const d = state.suite[state.current];
  $("dialogue-name").textContent = d ? "“" + d.name + "”" : "";
  if (document.activeElement !== $("editor")) $("editor").value = d ? d.text : "";
  $("editor").disabled = !d;
  const ref = d && d.result ? d.result.reference : null;
  const status = $("reference-end");
  const transcript = $("transcript");
  transcript.replaceChildren();
  if (!ref) { status.textContent = ""; return; }
  status.className = ref.failed_before_table ? "warn" : "";
  status.textContent = "quorvel_" + state.reference + ": " + endingText(ref.end) +
    (ref.failed_before_table ? " — it stopped before its table, so only its dialogue is compared" :
     ref.end.ending === "complete" ? "" : ref.table ? " (after its table)" : "");
  let shown = 0;
  for (const piece of ref.transcript || []) {
    const typed = "in" in piece;
    let t = typed ? piece.in : piece.out;
    if (shown > 200000) { transcript.append("\n… (the rest of the output is not shown)\n"); break; }
    shown += t.length;
    transcript.append(typed ? el("span", { class: "typed" }, t) : t);
  }
}

function renderMarks() {
  const d = state.suite[state.current];
  const marks = $("marks");
  marks.replaceChildren();
  for (const code of state.variants) {
    const run = d && d.result ? runOf(d.result, code) : null;
    const ref = d && d.result ? runOf(d.result, state.reference) : null;
    const told = run && run.verdict === "told_apart";
    const cut = run && (run.ending === "cut" || ref.ending === "cut");
    const label = run ? (told ? "told apart" : "agrees") + (cut ? ", cut" : "") : "";
    marks.append(el("button", {
      type: "button", class: "mark " + (run ? (told ? "told" : "agrees") : ""), "aria-pressed": String(state.chosen === code),
      "aria-label": code + ": " + label, title: code + ": " + label, onclick: () => chooseVariant(code),
    }, code + " ", el("span", { class: "sym" }, run ? (told ? "x" : "·") : " "), cut ? "c" : ""));
  }
}

function highlight(text, from, to) {
  if (from === null || from >= text.length && to <= from) return [text];
  return [text.slice(0, from), el("mark", {}, text.slice(from, Math.max(from + 1, to))), text.slice(Math.max(from + 1, to))];
}

async function renderDifference() {
  const box = $("difference");
  const d = state.suite[state.current];
  const code = state.chosen;
  if (!d || !code || !d.result) {
    box.replaceChildren(el("p", { class: "help" }, "Choose a variant above to see its output beside the reference's, around the first place where they part."));
    return;
  }
  const run = runOf(d.result, code);
  const view = await call("view", { bytes: d.bytes, program: state.variants.indexOf(code) >= 0 ? programIndex(code) : -1, ...settings() });
  if (!view || state.chosen !== code || state.suite[state.current] !== d) return;
  const head = el("tr", {}, el("th", { scope: "col", class: "num" }, "line"), el("th", { scope: "col" }, state.reference + " (reference)"), el("th", { scope: "col" }, code));
  const table = el("table", { class: "side", "aria-label": "The reference and " + code + " side by side" }, head);
  if (view.same_output) {
    table.append(el("tr", {}, el("td", { class: "num" }, ""), el("td", {}, "the same output"), el("td", {}, "the same output")));
  }
  view.lines.forEach((pair, i) => {
    const n = view.from + i;
    const focus = n === view.focus;
    const cells = pair.map((side, s) => {
      if (!side) return el("td", {}, el("em", {}, "(no line)"));
      const p = view.parting;
      const parts = focus && p ? highlight(side.text, p.column, s === 0 ? p.reference_to : p.program_to) : [side.text];
      return el("td", {}, ...parts, side.cut ? "…" : "");
    });
    table.append(el("tr", { class: focus ? "focus" : "" }, el("td", { class: "num" }, (focus ? "> " : "") + n), ...cells));
  });
  table.append(el("tr", { class: "ends" }, el("td", { class: "num" }, "ends"),
    el("td", {}, "quorvel_" + state.reference + ": " + endingText(view.reference_end)),
    el("td", {}, "quorvel_" + code + ": " + endingText(view.program_end))));
  box.replaceChildren(el("h3", {}, code + ": " + (run.verdict === "told_apart" ? "told apart" : "agrees")), table);
}

// The kill matrix: dialogues by variants. Only the rows in sight are in the
// page, so that a report of many thousands of dialogues draws and scrolls
// at once.
const ROW = 22;
let matrixRows = [];
// Fills a row (its name and fifteen cells) with a dialogue's results; the
// rows are made once and filled anew as the matrix scrolls.
function fillRow(row, r, index) {
  row.setAttribute("aria-rowindex", String(index + 2));
  const ref = r.runs.find((x) => x.program === state.reference);
  row.firstChild.textContent = r.dialogue;
  row.firstChild.title = r.dialogue;
  state.variants.forEach((code, i) => {
    const run = r.runs.find((x) => x.program === code);
    const t = run.verdict === "told_apart";
    const cell = row.children[i + 1];
    cell.className = t ? "told" : "agrees";
    cell.textContent = (t ? "x" : "·") + (run.ending === "cut" || ref.ending === "cut" ? "c" : "");
  });
}
// The rows in sight stand where they belong in a space as tall as all the
// rows; scrolling the space chooses the rows it holds. Each row has a size
// of its own (contain), so that filling it lays out nothing else.
let matrixHeight = 0;  // of the scrolling box, read once: reading it lays the page out
function drawMatrixRows() {
  const box = $("matrix-scroll");
  if (!matrixHeight) matrixHeight = box.clientHeight;
  const first = Math.max(0, Math.floor(box.scrollTop / ROW) - 5);
  const last = Math.min(matrixRows.length, first + Math.ceil(matrixHeight / ROW) + 10);
  const body = $("matrix");
  body.style.top = first * ROW + "px";
  while (body.children.length < last - first) {
    body.append(el("div", { role: "row" }, el("span", { role: "rowheader", class: "name" }),
                   ...state.variants.map((code) => el("span", { role: "cell", "aria-label": code }))));
  }
  while (body.children.length > last - first) body.lastChild.remove();
  for (let i = first; i < last; i++) fillRow(body.children[i - first], matrixRows[i], i);
}
function renderMatrix() {
  matrixRows = state.report ? state.report.records : state.suite.filter((d) => d.result).map((d) => ({ dialogue: d.name, runs: d.result.record.runs }));
  $("matrix").replaceChildren();
  $("matrix").setAttribute("aria-rowcount", String(matrixRows.length + 1));
  $("matrix-head").replaceChildren(el("div", { role: "row", "aria-rowindex": "1" }, el("span", { role: "columnheader", class: "name" }, "dialogue"),
    ...state.variants.map((c) => el("span", { role: "columnheader" }, c))));
  $("matrix-space").style.height = matrixRows.length * ROW + "px";
  // As tall as the rows, up to 19 of them; more scroll.
  $("matrix-scroll").style.height = Math.min(19, Math.max(matrixRows.length, 1)) * ROW + 2 + "px";
  matrixHeight = 0;
  drawMatrixRows();
  const told = new Set();
  for (const r of matrixRows) for (const run of r.runs) if (run.verdict === "told_apart") told.add(run.program);
  const missing = state.variants.filter((c) => !told.has(c));
  $("told-apart").textContent = (state.report ? "Report of quorvel-compare, " + matrixRows.length + " dialogues: " : "") +
    "told apart " + told.size + " of " + state.variants.length + (missing.length ? "; not told apart: " + missing.join(" ") : "");
}
window.addEventListener("resize", () => { matrixHeight = 0; });
let drawPending = false;
$("matrix-scroll").addEventListener("scroll", () => {
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(() => { drawPending = false; drawMatrixRows(); });
});

// The analysis of the suite, from the engine: what each variant is told
// apart by, the dialogues the suite could do without, a smallest part of it
// that does the same, and what it never tells apart.
let analysisRun = 0;
async function renderAnalysis() {
  const box = $("analysis");
  const judged = state.suite.filter((d) => d.result);
  if (judged.length === 0 || state.report) { box.replaceChildren(); return; }
  const run = ++analysisRun;
  const a = await call("analyse", { dialogues: judged.map((d) => ({ name: d.name, bytes: d.bytes })), ...settings() });
  if (run !== analysisRun || !a) return;
  const name = (n) => judged[n - 1].name;
  const list = (items) => items.length ? items.join(", ") : "none";
  const counts = el("table", { class: "counts", "aria-label": "Dialogues that tell each variant apart" },
    el("tr", {}, el("th", { scope: "row" }, "variant"), ...state.variants.map((c) => el("th", { scope: "col" }, c))),
    el("tr", {}, el("th", { scope: "row" }, "told apart by"), ...state.variants.map((c) => {
      const n = a.told_apart_by[c];
      return el("td", { title: n === 1 ? "only " + name(a.only_dialogue[c]) : "" }, n === 1 ? "1 (only)" : String(n));
    })));
  const sets = (groups) => groups.map((g) => g.join(" ")).join(" | ") || "none";
  box.replaceChildren(
    el("h3", {}, "Analysis of the suite"), counts,
    el("dl", { class: "analysis-list" },
      el("dt", {}, "Redundant: each could go, and the suite would tell apart nothing fewer"),
      el("dd", {}, list(a.redundant.map(name))),
      el("dt", {}, "A smallest part of the suite that tells apart the same variants (" + a.minimum.length + " of " + judged.length + ", a minimum)"),
      el("dd", {}, list(a.minimum.map(name))),
      el("dt", {}, "Variants told apart by exactly the same dialogues"),
      el("dd", {}, sets(a.groups)),
      el("dt", {}, "Programs the suite never gives different results"),
      el("dd", {}, sets(a.never_separated))));
}

function render() {
  renderSuite();
  renderDialogue();
  renderMarks();
  renderMatrix();
  renderDifference();
  renderAnalysis();
}

// --- Actions -----------------------------------------------------------------
let programCodes = [];
const programIndex = (code) => programCodes.indexOf(code);

async function choose(i) {
  state.current = i;
  state.chosen = null;
  const d = state.suite[i];
  if (d && d.result && !d.result.reference.transcript) await judge(d);
  render();
  const li = $("suite").children[i];
  if (li && $("suite").contains(document.activeElement)) li.focus();
}
function chooseVariant(code) {
  state.chosen = state.chosen === code ? null : code;
  renderMarks();
  renderDifference();
}

let editTimer = null;
$("editor").addEventListener("input", () => {
  clearTimeout(editTimer);
  editTimer = setTimeout(async () => {
    const d = state.suite[state.current];
    if (!d) return;
    d.text = $("editor").value;
    d.bytes = await call("bytes", { text: d.text });
    await judge(d);
    render();
  }, 120);
});

$("add").onclick = () => addDialogue(newName(), new Uint8Array(), true).then(() => $("editor").focus());
$("rename").onclick = () => {
  const d = state.suite[state.current];
  if (!d) return;
  const name = prompt("New name of the dialogue", d.name);
  if (name) { d.name = name; render(); }
};
$("delete").onclick = () => {
  if (state.current < 0) return;
  state.suite.splice(state.current, 1);
  state.current = Math.min(state.current, state.suite.length - 1);
  render();
};
function move(by) {
  const i = state.current, j = i + by;
  if (i < 0 || j < 0 || j >= state.suite.length) return;
  [state.suite[i], state.suite[j]] = [state.suite[j], state.suite[i]];
  state.current = j;
  render();
}
$("up").onclick = () => move(-1);
$("down").onclick = () => move(1);

async function importFiles(files) {
  const sorted = [...files].sort((a, b) => (a.webkitRelativePath || a.name) < (b.webkitRelativePath || b.name) ? -1 : 1);
  for (const f of sorted) await addDialogue(f.name, new Uint8Array(await f.arrayBuffer()), false);
  if (state.current < 0 && state.suite.length) choose(0); else render();
}
$("import").onchange = (e) => importFiles(e.target.files);
$("import-folder").onchange = (e) => importFiles(e.target.files);

$("export").onclick = () => {
  for (const d of state.suite) {
    const a = el("a", { href: URL.createObjectURL(new Blob([d.bytes], { type: "application/octet-stream" })), download: d.name });
    document.body.append(a);
    a.click();
    a.remove();
  }
};

// The suite in the link's fragment: each dialogue's name and bytes, with
// their lengths, compressed where the browser can.
function varint(out, n) { do { let b = n & 0x7f; n >>>= 7; out.push(n ? b | 0x80 : b); } while (n); }
function packSuite() {
  const out = [];
  const enc = new TextEncoder();
  for (const d of state.suite) {
    const name = enc.encode(d.name);
    varint(out, name.length); out.push(...name);
    varint(out, d.bytes.length); for (const b of d.bytes) out.push(b);
  }
  return new Uint8Array(out);
}
function unpackSuite(data) {
  const dec = new TextDecoder(), found = [];
  let i = 0;
  const read = () => { let n = 0, s = 0, b; do { b = data[i++]; n |= (b & 0x7f) << s; s += 7; } while (b & 0x80); return n; };
  while (i < data.length) {
    const nl = read(); const name = dec.decode(data.slice(i, i + nl)); i += nl;
    const bl = read(); found.push({ name, bytes: data.slice(i, i + bl) }); i += bl;
  }
  return found;
}
const toB64 = (bytes) => { let s = ""; for (const b of bytes) s += String.fromCharCode(b); return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, ""); };
const fromB64 = (text) => Uint8Array.from(atob(text.replace(/-/g, "+").replace(/_/g, "/")), (c) => c.charCodeAt(0));
async function pipe(bytes, stream) { return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer()); }
$("share").onclick = async () => {
  const packed = packSuite();
  const data = typeof CompressionStream === "function" ? "z" + toB64(await pipe(packed, new CompressionStream("deflate-raw"))) : "r" + toB64(packed);
  const link = location.href.split("#")[0] + "#suite=" + data;
  $("share-link").value = link;
  history.replaceState(null, "", "#suite=" + data);
  $("share-link").select();
};
async function suiteFromFragment() {
  const m = location.hash.match(/^#suite=([zr])([A-Za-z0-9_-]*)$/);
  if (!m) return [];
  const raw = fromB64(m[2]);
  return unpackSuite(m[1] === "z" ? await pipe(raw, new DecompressionStream("deflate-raw")) : raw);
}

// A JSON Lines report of quorvel-compare.
function readReport(text) {
  const lines = text.split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l));
  const head = lines.find((l) => "version" in l);
  const summary = lines.find((l) => "summary" in l);
  if (!head || !summary) throw new Error("not a report of quorvel-compare --format json");
  return { head, summary: summary.summary, records: lines.filter((l) => "dialogue" in l) };
}
$("open-report").onchange = async (e) => {
  const f = e.target.files[0];
  if (!f) return;
  const start = performance.now();
  try {
    state.report = readReport(await f.text());
  } catch (err) {
    $("told-apart").textContent = f.name + ": " + err.message;
    return;
  }
  renderMatrix();
  renderAnalysis();
  // Drawn: the time it took, for make bench.
  requestAnimationFrame(() => { document.body.dataset.reportMs = String(performance.now() - start); });
};

$("max-rows").onchange = async () => {
  const n = Math.max(1, Math.min(2000000, parseInt($("max-rows").value, 10) || 200000));
  $("max-rows").value = n;
  state.maxRows = n;
  await rejudgeAll();
};
$("strict").onchange = async () => { state.strict = $("strict").checked; await rejudgeAll(); };
async function rejudgeAll() {
  const results = await call("judgeAll", { dialogues: state.suite.map((d) => d.bytes), ...settings() });
  results.forEach((r, i) => { state.suite[i].result = r; });
  if (state.current >= 0) await judge(state.suite[state.current]);  // with its transcript
  render();
}

function setTheme(dark) {
  document.documentElement.classList.toggle("dark", dark);
  $("theme").setAttribute("aria-pressed", String(dark));
  $("theme").textContent = dark ? "Light theme" : "Dark theme";
}
$("theme").onclick = () => setTheme(!document.documentElement.classList.contains("dark"));
setTheme(window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches);

// --- Start -------------------------------------------------------------------
(async () => {
  const programs = await call("programs");
  programCodes = programs.programs.map((p) => p.code);
  state.reference = programs.reference;
  state.variants = programCodes.filter((c) => c !== state.reference);
  $("engine-state").textContent = "Engine ready: the sixteen programs as WebAssembly.";
  // A page written by quorvel-compare --format html: its results and dialogues.
  const embedded = $("embedded").textContent.trim();
  let start = [];
  if (embedded && !embedded.startsWith("/*")) {
    const e = JSON.parse(embedded);
    const entries = e.entries.filter(Boolean);
    state.maxRows = e.head.max_rows || 2000000;
    state.strict = !!e.head.strict;
    $("max-rows").value = state.maxRows;
    $("strict").checked = state.strict;
    start = entries.filter((x) => x.bytes !== null).map((x) => ({ name: x.record.dialogue, bytes: fromB64(x.bytes) }));
    const s = e.summary.summary;
    $("report-note").textContent = "Written by quorvel-compare: " + s.dialogues + " dialogues, told apart " +
      s.told_apart.length + " of " + (s.told_apart.length + s.not_told_apart.length) +
      (s.troubles ? ", " + s.troubles + " troubles" : "") + ", exit status " + s.exit_status +
      (start.length < entries.length ? "; " + (entries.length - start.length) + " dialogues too long to carry here" : "") + ".";
  }
  const linked = await suiteFromFragment();
  if (linked.length) start = linked;
  if (start.length === 0) start = [{ name: "dialogue 1", bytes: new TextEncoder().encode("10\n12\n0.3\n20\n\n") }];
  for (const d of start) await addDialogue(d.name, d.bytes, false);
  await choose(0);
  document.body.dataset.ready = "true";
})().catch((err) => { $("engine-state").textContent = "The engine failed: " + err.message; });
