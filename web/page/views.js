// The views: the title, the messages, the suite, the dialogue with the
// reference's transcript, the fifteen marks, the difference of a chosen
// variant, the kill matrix and the analysis. They show what the engine gave
// (the eight words of each dialogue's results, its windows of text, its
// analysis); they judge nothing. The suite and the matrix hold only the rows
// in sight, so that a suite of any size draws at once.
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
const srOnly = (text) => el("span", { class: "sr-only" }, text);
const plural = (n, one, many) => n.toLocaleString("en") + " " + (n === 1 ? one : many);
const sizeText = (n) => (n < 1024 ? n + " bytes" : n < 1 << 20 ? (n / 1024).toFixed(1) + " KiB" : (n / 1048576).toFixed(1) + " MiB");

// --- Title and messages ---------------------------------------------------------
function renderTitle() {
  const title = state.mode === "report" ? state.report.title : state.title;
  $("title").textContent = title || "quorvel bench";
  document.title = title ? title + " — quorvel bench" : "quorvel bench";
}
// A message to the user; lines after the first are listed under it.
function notice(first, more = []) {
  const box = $("notice");
  box.replaceChildren(el("p", {}, first));
  if (more.length) {
    const list = el("ul");
    for (const line of more.slice(0, 20)) list.append(el("li", {}, line));
    if (more.length > 20) list.append(el("li", {}, "… and " + (more.length - 20) + " more"));
    box.append(list);
  }
  box.hidden = false;
}
// An offer to keep or replace the saved suite: choices are [label, action].
function offer(text, choices) {
  const box = $("offer");
  box.replaceChildren(el("p", {}, text));
  const row = el("div", { class: "buttons" });
  for (const [label, action] of choices) {
    row.append(el("button", { type: "button", onclick: () => { box.hidden = true; box.replaceChildren(); action(); } }, label));
  }
  box.append(row);
  box.hidden = false;
  row.firstChild.focus();
}

function endingText(kind, place, status) {
  const name = typeof kind === "number" ? state.endings[kind] : kind;
  if (name === "cut") return "cut after " + state.maxRows + " rows";
  return (name === "Check_Error" ? "Check_Error at line " + place : name) + ", exit status " + status;
}
const endingOf = (end) => endingText(end.ending, end.place, end.exit_status);

// --- The suite: a listbox of the rows in sight ------------------------------------
// The user's own suite, or a student's opened from a class page: either can
// be edited (a report cannot).
const editableMode = () => state.mode === "suite" || state.mode === "student";
const ROW = 26;
function suiteRow(i) {
  const d = state.entries[i];
  const r = resultOf(d);
  const told = r ? popcount(r[0]) : null;
  const row = el("div", {
    role: "option", id: "suite-option-" + i, class: "option", "aria-selected": String(i === state.current),
    "aria-posinset": String(i + 1), "aria-setsize": String(state.entries.length),
  }, el("span", { class: "name" }, d.name), el("span", { class: "count" }, told === null ? "…" : told + "/" + state.variants.length));
  row.style.top = i * ROW + "px";
  row.addEventListener("click", () => actions.choose(i, true));
  return row;
}
function popcount(x) { let n = 0; for (; x; x &= x - 1) n++; return n; }
function drawSuiteRows() {
  const box = $("suite");
  const first = Math.max(0, Math.floor(box.scrollTop / ROW) - 4);
  const last = Math.min(state.entries.length, first + Math.ceil((box.clientHeight || 400) / ROW) + 8);
  const rows = [];
  for (let i = first; i < last; i++) rows.push(suiteRow(i));
  $("suite-rows").replaceChildren(...rows);
  if (state.current >= first && state.current < last) box.setAttribute("aria-activedescendant", "suite-option-" + state.current);
  else box.removeAttribute("aria-activedescendant");
}
function renderSuite() {
  $("suite-space").style.height = state.entries.length * ROW + "px";
  $("suite").style.height = Math.min(12, Math.max(state.entries.length, 1)) * ROW + 2 + "px";
  const box = $("suite");
  if (state.current >= 0) {
    const top = state.current * ROW;
    if (top < box.scrollTop) box.scrollTop = top;
    else if (top + ROW > box.scrollTop + box.clientHeight) box.scrollTop = top + ROW - box.clientHeight;
  }
  drawSuiteRows();
  $("suite-count").textContent = state.mode === "report" ? plural(state.entries.length, "dialogue", "dialogues") + " of the report"
    : plural(state.entries.length, "dialogue", "dialogues");
  const editing = editableMode();
  for (const id of ["add", "rename", "delete", "up", "down", "clear", "export", "share"]) $(id).disabled = !editing;
  $("undo").disabled = !editing || !undoHistory.undo.length;
  $("redo").disabled = !editing || !undoHistory.redo.length;
  $("undo").textContent = undoHistory.undo.length ? "Undo " + undoHistory.undo[undoHistory.undo.length - 1].label : "Undo";
  $("redo").textContent = undoHistory.redo.length ? "Redo " + undoHistory.redo[undoHistory.redo.length - 1].label : "Redo";
  $("leave-report").hidden = state.mode !== "report";
  $("leave-report").textContent = state.kept && state.kept.mode === "student" ? "Back to the student's suite" : "Back to your suite";
}

// --- The dialogue and the reference's transcript -------------------------------
const EDIT_LIMIT = 256 << 10;  // a longer dialogue is read, not edited, here
const WINDOW_LINES = 2000, WINDOW_BYTES = 256 << 10;
let shownWindow = { entry: null, to: 0 };
let transcriptShown = { entry: null, key: null, to: 0 };

function renderStatus(d) {
  const r = resultOf(d);
  const status = $("reference-end");
  if (!r) { status.textContent = d && state.entries.length ? "Judging…" : ""; status.className = ""; return; }
  const failedEarly = (r[7] & 2) !== 0, tableKnown = (r[7] & 8) !== 0, table = (r[7] & 1) !== 0;
  const kind = state.endings[r[4]];
  status.className = failedEarly ? "warn" : "";
  status.textContent = "quorvel_" + state.reference + ": " + endingText(r[4], r[5], r[6] | 0) +
    (failedEarly ? " — it stopped before its table, so only its dialogue is compared" :
     kind === "complete" || !tableKnown ? "" : table ? " (after its table)" : "");
}

async function renderDialogue() {
  const d = state.entries[state.current];
  $("dialogue-name").textContent = d ? "“" + d.name + "”" : "";
  const editor = $("editor");
  const note = $("editor-note");
  $("editor-more").hidden = true;
  renderStatus(d);
  if (!d || state.mode === "report") {
    editor.value = "";
    editor.disabled = true;
    note.textContent = state.mode === "report" ? "A report holds the results of its dialogues, not their bytes: open them as files to edit them." : "";
    $("transcript").replaceChildren();
    $("transcript-more").hidden = true;
    return;
  }
  editor.disabled = false;
  if (d.bytes.length <= EDIT_LIMIT) {
    editor.readOnly = false;
    note.textContent = "";
    if (d.own.text === null) d.own.text = await call("editable", { bytes: d.bytes });
    if (state.entries[state.current] !== d) return;
    if (shownWindow.entry !== d) editor.value = d.own.text;
    shownWindow = { entry: d, to: 0 };
  } else if (shownWindow.entry !== d) {
    editor.readOnly = true;
    editor.value = "";
    shownWindow = { entry: d, to: 0 };
    await moreOfDialogue();
  }
  await renderTranscript(d);
}
// The next lines of a dialogue too long to edit here.
async function moreOfDialogue() {
  const d = shownWindow.entry;
  const w = await call("lines", { bytes: d.bytes, from: shownWindow.to, count: WINDOW_LINES, maxBytes: WINDOW_BYTES });
  if (shownWindow.entry !== d) return;
  $("editor").value += w.pieces.map((p) => p.out).join("");
  shownWindow.to = w.to;
  $("editor-note").textContent = "This dialogue is " + sizeText(d.bytes.length) + " in " + plural(w.lines, "line", "lines") +
    ": too long to edit here. Lines 1 to " + w.to.toLocaleString("en") + " are shown.";
  $("editor-more").hidden = w.to >= w.lines;
}
function appendPieces(box, pieces) {
  for (const piece of pieces) box.append("in" in piece ? el("span", { class: "typed" }, piece.in) : piece.out);
}
// The reference's run as a terminal shows it: its first lines, more on request.
async function renderTranscript(d) {
  const key = settingsKey();
  if (transcriptShown.entry === d && transcriptShown.key === key) return;
  const w = await call("transcript", { bytes: d.bytes, maxRows: state.maxRows, from: 0, count: WINDOW_LINES, maxBytes: WINDOW_BYTES });
  if (state.entries[state.current] !== d || settingsKey() !== key) return;
  showTranscript(d, w);
}
// The first window of the transcript, as the engine gave it.
function showTranscript(d, w) {
  const box = $("transcript");
  box.replaceChildren();
  appendPieces(box, w.pieces);
  transcriptShown = { entry: d, key: settingsKey(), to: w.to, lines: w.lines };
  showTranscriptMore(w);
}
function showTranscriptMore(w) {
  const more = $("transcript-more");
  more.hidden = w.to >= w.lines;
  more.textContent = "Show more of the run (lines 1 to " + w.to.toLocaleString("en") + " of " + w.lines.toLocaleString("en") + " shown)";
}
async function moreOfTranscript() {
  const t = transcriptShown;
  const w = await call("transcript", { bytes: t.entry.bytes, maxRows: state.maxRows, from: t.to, count: WINDOW_LINES, maxBytes: WINDOW_BYTES });
  if (transcriptShown !== t) return;
  appendPieces($("transcript"), w.pieces);
  t.to = w.to;
  showTranscriptMore(w);
}

// --- The fifteen marks: made once, then only updated --------------------------
function makeMarks() {
  $("marks").replaceChildren(...state.variants.map((code) => el("button", {
    type: "button", class: "mark", "data-code": code, "aria-pressed": "false", onclick: () => actions.chooseVariant(code, false),
  }, code + " ", el("span", { class: "sym", "aria-hidden": "true" }), srOnly(""), el("span", { class: "cut", "aria-hidden": "true" }))));
}
function renderMarks() {
  const r = resultOf(state.entries[state.current]);
  const ref = programIndex(state.reference);
  for (const button of $("marks").children) {
    const code = button.dataset.code, k = programIndex(code);
    const told = r && bit(r[0], k), cut = r && (bit(r[1], k) || bit(r[1], ref));
    button.className = "mark " + (r ? (told ? "told" : "agrees") : "");
    button.children[0].textContent = r ? (told ? "x" : "·") : " ";
    button.children[1].textContent = r ? (told ? " told apart" : " agrees") + (cut ? ", cut" : "") : " not judged yet";
    button.children[2].textContent = cut ? "c" : "";
    button.setAttribute("aria-pressed", String(state.chosen === code));
  }
}

// --- The difference of the chosen variant -------------------------------------
function highlight(text, from, to) {
  if (from === null || from >= text.length && to <= from) return [text];
  return [text.slice(0, from), el("mark", {}, text.slice(from, Math.max(from + 1, to))), text.slice(Math.max(from + 1, to))];
}
const HELP = "Choose a variant above, or a cell of the kill matrix, to see its output beside the reference's, around the first place where they part.";
let differenceRun = 0;
async function renderDifference(scroll = false) {
  const box = $("difference");
  const d = state.entries[state.current];
  const code = state.chosen;
  const r = resultOf(d);
  const run = ++differenceRun;
  if (!d || !code || !r) { box.replaceChildren(el("p", { class: "help" }, HELP)); return; }
  const told = bit(r[0], programIndex(code));
  const title = el("h3", {}, d.name + ", " + code + ": " + (told ? "told apart" : "agrees"));
  let table;
  if (state.mode === "report") {
    const record = await call("reportRecord", { index: state.current });
    if (run !== differenceRun || !record) return;
    table = recordedDifference(record, code);
  } else {
    const view = await call("view", { bytes: d.bytes, program: programIndex(code), maxRows: state.maxRows, strict: state.strict });
    if (run !== differenceRun || !view) return;
    table = sideBySide(view, code);
  }
  box.replaceChildren(title, table);
  // Its first lines in sight; focus stays where it was.
  const at = $("difference-pane").getBoundingClientRect();
  if (scroll && (at.top < 0 || at.top > innerHeight - 120)) $("difference-pane").scrollIntoView({ block: "start" });
}
function sideBySide(view, code) {
  const table = el("table", { class: "side" }, el("caption", { class: "sr-only" }, "The reference and " + code + " side by side"),
    el("tr", {}, el("th", { scope: "col", class: "num" }, "line"), el("th", { scope: "col" }, state.reference + " (reference)"), el("th", { scope: "col" }, code)));
  if (view.same_output) table.append(el("tr", {}, el("td", { class: "num" }, ""), el("td", {}, "the same output"), el("td", {}, "the same output")));
  view.lines.forEach((pair, i) => {
    const n = view.from + i;
    const focus = n === view.focus;
    const cells = pair.map((side, s) => {
      if (!side) return el("td", {}, el("em", {}, "(no line)"));
      const p = view.parting;
      const parts = focus && p ? highlight(side.text, p.column, s === 0 ? p.reference_to : p.program_to) : [side.text];
      return el("td", {}, ...parts, side.cut ? el("span", { class: "cut-note" }, " (the line goes on)") : "");
    });
    table.append(el("tr", { class: focus ? "focus" : "" }, el("td", { class: "num" }, (focus ? "> " : "") + n), ...cells));
  });
  table.append(el("tr", { class: "ends" }, el("td", { class: "num" }, "ends"),
    el("td", {}, "quorvel_" + state.reference + ": " + endingOf(view.reference_end)),
    el("td", {}, "quorvel_" + code + ": " + endingOf(view.program_end))));
  return table;
}
// A report's own record of the difference: the dialogue itself is not in it.
function recordedDifference(record, code) {
  const run = record.runs.find((x) => x.program === code);
  const ref = record.runs.find((x) => x.program === state.reference);
  const table = el("table", { class: "side" }, el("caption", { class: "sr-only" }, "The reference and " + code + " as the report recorded them"),
    el("tr", {}, el("th", { scope: "col", class: "num" }, "line"), el("th", { scope: "col" }, state.reference + " (reference)"), el("th", { scope: "col" }, code)));
  const diff = run.difference;
  if (diff && typeof diff === "object") {
    table.append(el("tr", { class: "focus" }, el("td", { class: "num" }, "> " + (diff.line || "")),
      el("td", {}, String(diff.reference_text ?? "(" + diff.kind + ")")), el("td", {}, String(diff.program_text ?? "(" + diff.kind + ")"))));
  } else {
    table.append(el("tr", {}, el("td", { class: "num" }, ""), el("td", {}, "the same output"), el("td", {}, run.verdict === "told_apart" ? "the same output, another ending" : "the same output")));
  }
  table.append(el("tr", { class: "ends" }, el("td", { class: "num" }, "ends"),
    el("td", {}, "quorvel_" + state.reference + ": " + endingOf(ref)), el("td", {}, "quorvel_" + code + ": " + endingOf(run))));
  return table;
}

// --- The kill matrix: a grid of the rows in sight ---------------------------------
const active = { row: 0, col: 0 };
function cellSymbol(r, k, ref) {
  const told = bit(r[0], k), cut = bit(r[1], k) || bit(r[1], ref);
  return [(told ? "x" : "·") + (cut ? "c" : ""), (told ? " told apart" : " agrees") + (cut ? ", cut" : ""), told];
}
// The rows in sight are a few elements made once and filled anew as the
// matrix scrolls: name, then a cell a variant, each its symbol and, for
// screen readers, its words.
function makeMatrixRow() {
  return el("div", { role: "row" }, el("span", { role: "rowheader", class: "name" }),
    ...state.variants.map(() => el("span", { role: "gridcell" }, el("span", { "aria-hidden": "true" }), srOnly(""))));
}
function fillMatrixRow(row, i) {
  const d = state.entries[i], r = resultOf(d);
  const ref = programIndex(state.reference);
  row.dataset.i = String(i);
  row.dataset.drawn = matrixGeneration;
  row.setAttribute("aria-rowindex", String(i + 2));
  row.style.top = i * ROW + "px";
  const name = row.firstChild;
  name.id = "matrix-" + i + "-0";
  name.textContent = d.name;
  state.variants.forEach((code, c) => {
    const [sym, words, told] = r ? cellSymbol(r, programIndex(code), ref) : ["…", " not judged yet", false];
    const cell = row.children[c + 1];
    cell.id = "matrix-" + i + "-" + (c + 1);
    cell.className = r ? (told ? "told" : "agrees") : "";
    cell.firstChild.textContent = sym;
    cell.lastChild.textContent = words;
  });
}
let matrixGeneration = 0;  // changes when the rows must be filled again
let matrixEntries = null;
function drawMatrixRows() {
  const box = $("matrix-grid");
  const top = Math.max(0, box.scrollTop - ROW);
  const first = Math.max(0, Math.floor(top / ROW) - 4);
  const last = Math.min(state.entries.length, first + Math.ceil((box.clientHeight || 500) / ROW) + 8);
  const rows = $("matrix-rows");
  if (matrixEntries !== state.entries) {
    matrixEntries = state.entries;
    matrixGeneration++;
  }
  while (rows.children.length < last - first) rows.append(makeMatrixRow());
  while (rows.children.length > Math.max(0, last - first)) rows.lastChild.remove();
  // Each row keeps its dialogue while it stays in sight.
  const free = [], placed = new Set();
  for (const row of rows.children) {
    const i = Number(row.dataset.i);
    if (row.dataset.drawn === String(matrixGeneration) && i >= first && i < last && !placed.has(i)) placed.add(i);
    else free.push(row);
  }
  for (let i = first; i < last; i++) if (!placed.has(i)) fillMatrixRow(free.pop(), i);
  for (const cell of rows.querySelectorAll(".active")) cell.classList.remove("active");
  const cell = document.getElementById("matrix-" + active.row + "-" + active.col);
  if (cell) {
    cell.classList.add("active");
    box.setAttribute("aria-activedescendant", cell.id);
  } else {
    box.removeAttribute("aria-activedescendant");
  }
}
// After new results: the rows filled again.
function redrawMatrixRows() {
  matrixEntries = null;
  drawMatrixRows();
}
function renderMatrix() {
  const box = $("matrix-grid");
  box.setAttribute("aria-rowcount", String(state.entries.length + 1));
  if (!$("matrix-head").firstChild) {
    $("matrix-head").append(el("div", { role: "row", "aria-rowindex": "1" }, el("span", { role: "columnheader", class: "name" }, "dialogue"),
      ...state.variants.map((c) => el("span", { role: "columnheader" }, c))));
  }
  $("matrix-space").style.height = state.entries.length * ROW + "px";
  box.style.height = Math.min(16, Math.max(state.entries.length, 1) + 1) * ROW + 4 + "px";
  active.row = Math.min(active.row, Math.max(0, state.entries.length - 1));
  redrawMatrixRows();
  let told = 0, judged = 0;
  for (const d of state.entries) { const r = resultOf(d); if (r) { told |= r[0]; judged++; } }
  const missing = state.variants.filter((c) => !bit(told, programIndex(c)));
  const all = state.variants.length;
  $("told-apart").textContent = (judged < state.entries.length ? "Judging: " + judged + " of " + state.entries.length + " dialogues so far; " : "") +
    "told apart " + (all - missing.length) + " of " + all + (missing.length ? "; not told apart: " + missing.join(" ") : "");
}
// Keeps the active cell in sight, in both directions.
function showActiveCell() {
  const box = $("matrix-grid");
  const top = (active.row + 1) * ROW;
  if (top - ROW < box.scrollTop) box.scrollTop = top - ROW;
  else if (top + ROW > box.scrollTop + box.clientHeight) box.scrollTop = top + ROW - box.clientHeight;
  drawMatrixRows();
  const cell = $("matrix-" + active.row + "-" + active.col);
  if (cell) {
    const left = cell.offsetLeft, name = $("matrix-head").firstChild.firstChild.offsetWidth;
    if (left - name < box.scrollLeft) box.scrollLeft = Math.max(0, left - name);
    else if (left + cell.offsetWidth > box.scrollLeft + box.clientWidth) box.scrollLeft = left + cell.offsetWidth - box.clientWidth;
  }
}

// --- The analysis ---------------------------------------------------------------------------
function renderAnalysis() {
  const box = $("analysis");
  const a = state.analysis;
  if (!a || !state.entries.length) { box.replaceChildren(); return; }
  const name = (n) => (state.entries[n - 1] ? state.entries[n - 1].name : "dialogue " + n);
  // At most the first hundred names; the rest counted.
  const list = (items) => (items.length ? items.slice(0, 100).join(", ") + (items.length > 100 ? " and " + (items.length - 100) + " more" : "") : "none");
  const counts = el("table", { class: "counts" }, el("caption", { class: "sr-only" }, "Dialogues that tell each variant apart"),
    el("tr", {}, el("th", { scope: "col" }, "variant"), el("th", { scope: "col" }, "told apart by")),
    ...state.variants.map((c) => {
      const n = a.told_apart_by[c];
      return el("tr", {}, el("th", { scope: "row" }, c), el("td", {}, n === 1 ? "1, only " + name(a.only_dialogue[c]) : String(n)));
    }));
  const sets = (groups) => groups.map((g) => g.join(" ")).join(" | ") || "none";
  // Programs no dialogue gives different results: the reference's set is the
  // variants not told apart (said above); among the others, at 15 of 15, it
  // is information on the variants, not a gap in the suite.
  const pairs = a.never_separated.filter((g) => !g.includes(state.reference));
  const allTold = state.variants.every((c) => a.told_apart_by[c] > 0);
  box.replaceChildren(
    el("h3", {}, "Analysis of the suite"), counts,
    el("dl", { class: "analysis-list" },
      el("dt", {}, "Redundant: each could go, and the suite would tell apart nothing fewer"),
      el("dd", {}, list(a.redundant.map(name))),
      el("dt", {}, "A smallest part of the suite that tells apart the same variants (" + a.minimum.length + " of " + state.entries.length + ", a minimum)"),
      el("dd", {}, list(a.minimum.map(name))),
      el("dt", {}, "Variants told apart by exactly the same dialogues"),
      el("dd", {}, sets(a.groups)),
      el("dt", {}, allTold ? "Variants that no dialogue gives different results from each other (each is told apart from the reference: this describes the variants, it is no gap in the suite)"
                           : "Variants that no dialogue gives different results from each other"),
      el("dd", {}, sets(pairs))));
}
