// The state of the suite: its dialogues (each a name, its bytes, and the
// eight words of results the engine gave it under the settings of the
// time), the one shown, the variant chosen, the settings, and the history
// of changes that Undo and Redo walk. A dialogue, once made, never changes:
// an edit makes a new one, so that the history keeps every earlier suite.
"use strict";

const state = {
  reference: "0100", codes: [], variants: [], endings: [],
  entries: [], current: -1, chosen: null,
  maxRows: 200000, strict: false,
  // "suite": the user's own, kept in the browser's storage; "report": a JSON
  // Lines report opened to read (its dialogues' bytes are not in it);
  // "class": a class page's gradebook; "student": a student's suite opened
  // from it (class_page.js).
  mode: "suite", report: null, kept: null,
  // The suite as first shown, untouched: an import or a link replaces it.
  pristine: false,
  title: "",
  analysis: null,  // of the entries as they are, when known
};
const WORDS = 8;
const settingsKey = () => state.maxRows + (state.strict ? "s" : "");

function makeEntry(name, bytes, result = null, key = null) {
  return Object.freeze({ name: String(name), bytes, own: { result, key, text: null } });
}
// The results of an entry under the present settings, or null.
const resultOf = (d) => (d && d.own.result && d.own.key === settingsKey() ? d.own.result : null);
function setResult(d, words, key = settingsKey()) {
  d.own.result = words;
  d.own.key = key;
}
const bit = (word, k) => ((word >>> k) & 1) === 1;
const programIndex = (code) => state.codes.indexOf(code);

// --- History -----------------------------------------------------------------
const HISTORY = 50;
const undoHistory = { undo: [], redo: [] };
function snapshot(label) { return { label, entries: state.entries.slice(), current: state.current }; }
let lastEdited = null;  // the dialogue of the last edit, while edits of it go on
function remember(label) {
  lastEdited = null;
  undoHistory.undo.push(snapshot(label));
  if (undoHistory.undo.length > HISTORY) undoHistory.undo.shift();
  undoHistory.redo.length = 0;
}
function restore(from, to) {
  const s = from.pop();
  if (!s) return null;
  lastEdited = null;
  to.push(snapshot(s.label));
  state.entries = s.entries;
  state.current = Math.min(s.current, s.entries.length - 1);
  state.chosen = null;
  state.pristine = false;
  return s.label;
}
const undo = () => restore(undoHistory.undo, undoHistory.redo);
const redo = () => restore(undoHistory.redo, undoHistory.undo);

// --- Changes -------------------------------------------------------------------
function newName() {
  const taken = new Set(state.entries.map((d) => d.name));
  let n = state.entries.length + 1;
  while (taken.has("dialogue " + n)) n++;
  return "dialogue " + n;
}
function addEntries(list, label, replace = false) {
  remember(label);
  state.entries = replace ? list.slice() : state.entries.concat(list);
  state.current = state.entries.length ? (replace ? 0 : state.entries.length - list.length) : -1;
  state.chosen = null;
  state.pristine = false;
}
function deleteCurrent() {
  const d = state.entries[state.current];
  if (!d) return null;
  remember("delete of “" + d.name + "”");
  state.entries = state.entries.filter((_, i) => i !== state.current);
  state.current = Math.min(state.current, state.entries.length - 1);
  state.chosen = null;
  state.pristine = false;
  return d;
}
function clearSuite() {
  if (!state.entries.length) return;
  remember("clearing the suite");
  state.entries = [];
  state.current = -1;
  state.chosen = null;
  state.pristine = false;
}
function renameCurrent(name) {
  const d = state.entries[state.current];
  if (!d || !name || name === d.name) return;
  remember("renaming “" + d.name + "”");
  const e = makeEntry(name, d.bytes, d.own.result, d.own.key);
  e.own.text = d.own.text;
  state.entries = state.entries.map((x, i) => (i === state.current ? e : x));
}
function moveCurrent(by) {
  const i = state.current, j = i + by;
  if (i < 0 || j < 0 || j >= state.entries.length) return;
  remember("moving “" + state.entries[i].name + "”");
  const list = state.entries.slice();
  [list[i], list[j]] = [list[j], list[i]];
  state.entries = list;
  state.current = j;
  state.pristine = false;
}
// An edit of the dialogue shown: one step of the history for each run of
// edits of the same dialogue.
function editCurrent(bytes, text) {
  const d = state.entries[state.current];
  if (!d) return null;
  if (lastEdited !== d) remember("editing “" + d.name + "”");
  const e = makeEntry(d.name, bytes);
  e.own.text = text;
  state.entries = state.entries.map((x, i) => (i === state.current ? e : x));
  lastEdited = e;
  state.pristine = false;
  return e;
}
