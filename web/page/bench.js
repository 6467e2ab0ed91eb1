// The page's actions and its start: what each control does to the suite
// (suite_state.js), when the engine judges (engine_client.js), what is kept
// and shared (storage.js) and what is drawn again (views.js).
"use strict";

// --- Judging, analysing, keeping -----------------------------------------------
// Judges every dialogue that has no results under the present settings, in
// one batch in the worker, then draws once and analyses once.
let judging = null;
async function judgeMissing() {
  if (judging) return judging;
  judging = (async () => {
    for (;;) {
      const key = settingsKey();
      const missing = state.entries.filter((d) => !resultOf(d));
      if (!missing.length) break;
      const words = await call("judgeBatch", { dialogues: missing.map((d) => d.bytes), maxRows: state.maxRows, strict: state.strict });
      missing.forEach((d, i) => setResult(d, words.subarray(i * WORDS, (i + 1) * WORDS), key));
      drawJudged();
    }
  })();
  try { await judging; } finally { judging = null; }
  await analyseSuite();
}
function drawJudged() {
  renderSuite();
  renderMarks();
  renderMatrix();
  renderStatus(state.entries[state.current]);
  renderDifference();
  scheduleSave();
}
async function analyseSuite() {
  const entries = state.entries;
  if (state.mode === "report" || state.analysis) return;
  // Results without their classes (a page written by an older tool) are
  // judged again first.
  const lacking = entries.filter((d) => resultOf(d) && !(resultOf(d)[7] & 4));
  if (lacking.length) {
    lacking.forEach((d) => { d.own.result = null; });
    return judgeMissing();
  }
  const groups = new Uint32Array(entries.length * 2);
  for (let i = 0; i < entries.length; i++) {
    const r = resultOf(entries[i]);
    if (!r) return;  // judged first
    groups[2 * i] = r[2];
    groups[2 * i + 1] = r[3];
  }
  const a = entries.length ? await call("analyse", { groups }, [groups.buffer]) : null;
  if (state.entries !== entries || state.mode === "report") return;
  state.analysis = a;
  renderAnalysis();
  document.body.dataset.analysed = "true";
}

// The suite is kept in the browser's storage a moment after each change
// (also when a report was opened to read since); not while the page holds a
// suite it was opened with and the user has not said whether it replaces
// the saved one, nor the first dialogue while it is untouched.
let saveTimer = null;
let saves = 0;
// A class page keeps nothing: its students' suites are not the user's.
function scheduleSave() {
  if (book.head || state.holding || state.mode === "suite" && state.pristine) return;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => {
    if (state.holding) return;
    // A report opened since is not the suite: the suite waits beside it.
    const own = state.mode === "report" ? state.kept : state;
    const saved = Object.assign(savedForm(own.entries, own.current), { maxRows: state.maxRows, strict: state.strict });
    store.save(saved).then(() => { document.body.dataset.saved = String(++saves); },
      (err) => notice("The suite could not be kept in the browser's storage: " + (err && err.message || err)));
  }, 250);
}

// After any change of the dialogues: drawn again, kept, judged, analysed.
function changed() {
  state.analysis = null;
  document.body.dataset.analysed = "false";
  drawAll();
  scheduleSave();
  judgeMissing();
}
function drawAll() {
  renderTitle();
  renderSuite();
  renderMarks();
  renderMatrix();
  renderAnalysis();
  renderDialogue();
  renderDifference();
}

// --- Choosing ---------------------------------------------------------------------------------
const actions = {
  // A dialogue of the suite; focus stays where it is.
  choose(i, scroll = false) {
    if (i < 0 || i >= state.entries.length) return;
    state.current = i;
    active.row = i;
    renderSuite();
    renderMarks();
    drawMatrixRows();
    renderDialogue();
    renderDifference(scroll && state.chosen !== null);
  },
  // A variant's mark: its difference is shown and scrolled into view.
  chooseVariant(code, fromCell) {
    state.chosen = fromCell || state.chosen !== code ? code : null;
    active.col = state.variants.indexOf(code) + 1;
    renderMarks();
    drawMatrixRows();
    renderDifference(true);
  },
  // A cell of the kill matrix: that dialogue and that variant.
  chooseCell(i, code) {
    if (state.current !== i) {
      state.current = i;
      renderSuite();
      renderDialogue();
    }
    actions.chooseVariant(code, true);
  },
};

$("suite").addEventListener("keydown", (e) => {
  const n = state.entries.length;
  const page = Math.max(1, Math.floor($("suite").clientHeight / ROW) - 1);
  const to = { ArrowDown: state.current + 1, ArrowUp: state.current - 1, Home: 0, End: n - 1,
               PageDown: state.current + page, PageUp: state.current - page }[e.key];
  if (to !== undefined && n) {
    actions.choose(Math.max(0, Math.min(n - 1, to)));
    e.preventDefault();
  } else if (e.key === "Enter" && editableMode()) {
    $("editor").focus();
    e.preventDefault();
  }
});
$("suite").addEventListener("scroll", () => requestAnimationFrame(drawSuiteRows));
$("suite").addEventListener("focus", () => { if (state.current < 0 && state.entries.length) actions.choose(0); });

$("matrix-grid").addEventListener("keydown", (e) => {
  const n = state.entries.length, cols = state.variants.length;
  if (!n) return;
  const page = Math.max(1, Math.floor($("matrix-grid").clientHeight / ROW) - 2);
  const moves = { ArrowDown: [1, 0], ArrowUp: [-1, 0], ArrowRight: [0, 1], ArrowLeft: [0, -1], PageDown: [page, 0], PageUp: [-page, 0] };
  if (moves[e.key]) {
    active.row = Math.max(0, Math.min(n - 1, active.row + moves[e.key][0]));
    active.col = Math.max(0, Math.min(cols, active.col + moves[e.key][1]));
  } else if (e.key === "Home" || e.key === "End") {
    active.col = e.key === "Home" ? 0 : cols;
  } else if (e.key === "Enter" || e.key === " ") {
    if (active.col === 0) actions.choose(active.row); else actions.chooseCell(active.row, state.variants[active.col - 1]);
  } else {
    return;
  }
  e.preventDefault();
  showActiveCell();
});
$("matrix-rows").addEventListener("click", (e) => {
  const cell = e.target.closest("[role=gridcell], [role=rowheader]");
  if (!cell) return;
  const i = Number(cell.parentNode.dataset.i), col = [...cell.parentNode.children].indexOf(cell);
  active.row = i;
  active.col = Math.max(col, 1);
  if (col === 0) actions.choose(i); else actions.chooseCell(i, state.variants[col - 1]);
});
let drawPending = false;
$("matrix-grid").addEventListener("scroll", () => {
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(() => { drawPending = false; drawMatrixRows(); });
});
$("matrix-grid").addEventListener("focus", () => { if (active.col === 0) active.col = 1; drawMatrixRows(); });

// --- Editing ---------------------------------------------------------------------------
let editTimer = null;
$("editor").addEventListener("input", () => {
  clearTimeout(editTimer);
  editTimer = setTimeout(async () => {
    if (!state.entries[state.current] || $("editor").readOnly) return;
    const text = $("editor").value;
    const bytes = await call("bytes", { text });
    const e = editCurrent(bytes, text);
    shownWindow.entry = e;
    const key = settingsKey();
    const judged = await call("judge", { bytes, maxRows: state.maxRows, strict: state.strict });
    setResult(e, Uint32Array.from(judged.compact), key);
    if (state.entries[state.current] === e) showTranscript(e, judged.reference.transcript);
    state.analysis = null;
    drawJudged();
    analyseSuite();
  }, 120);
});
$("editor-more").onclick = () => moreOfDialogue();
$("transcript-more").onclick = () => moreOfTranscript();

$("add").onclick = () => {
  addEntries([makeEntry(newName(), new Uint8Array())], "adding a dialogue");
  changed();
  $("editor").focus();
};
$("rename").onclick = () => {
  const d = state.entries[state.current];
  if (!d) return;
  renameCurrent(prompt("New name of the dialogue", d.name));
  changed();
};
$("delete").onclick = () => {
  const d = deleteCurrent();
  if (!d) return;
  changed();
  notice("Deleted “" + d.name + "”. Undo brings it back.");
};
$("clear").onclick = () => {
  const n = state.entries.length;
  clearSuite();
  changed();
  notice("Cleared the suite of " + plural(n, "dialogue", "dialogues") + ". Undo brings them back.");
};
$("up").onclick = () => { moveCurrent(-1); changed(); };
$("down").onclick = () => { moveCurrent(1); changed(); };
function undoOrRedo(which) {
  const label = which();
  if (label === null) return;
  changed();
  notice((which === undo ? "Undone: " : "Redone: ") + label + ".");
}
$("undo").onclick = () => undoOrRedo(undo);
$("redo").onclick = () => undoOrRedo(redo);
document.addEventListener("keydown", (e) => {
  if (!(e.ctrlKey || e.metaKey) || e.altKey || !editableMode()) return;
  if (e.target.closest("textarea, input")) return;  // their own undo
  const key = e.key.toLowerCase();
  if (key === "z" && !e.shiftKey) { undoOrRedo(undo); e.preventDefault(); }
  if (key === "y" || key === "z" && e.shiftKey) { undoOrRedo(redo); e.preventDefault(); }
});

// --- Files ------------------------------------------------------------------------------
async function importFiles(files) {
  const sorted = [...files].sort((a, b) => ((a.webkitRelativePath || a.name) < (b.webkitRelativePath || b.name) ? -1 : 1));
  const list = [], refused = [];
  for (const f of sorted) {
    const bytes = new Uint8Array(await f.arrayBuffer());
    if (/\.zip$/i.test(f.name)) {
      try {
        for (const x of await call("unzip", { bytes })) list.push(makeEntry(x.name, x.bytes));
      } catch (err) {
        refused.push(f.name + ": " + err.message);
      }
    } else {
      const e = makeEntry(f.name, bytes);
      e.own.blob = f;  // a File is the Blob that storage keeps, and the worker reads
      readFrom(bytes, f);
      list.push(e);
    }
  }
  const replace = document.querySelector("input[name=import-how]:checked").value === "replace";
  if (list.length) {
    addEntries(list, "importing " + plural(list.length, "file", "files"), replace || state.pristine);
    changed();
  }
  const said = "Imported " + plural(list.length, "dialogue", "dialogues") + (replace && list.length ? " in place of the suite (Undo brings it back)" : "") + ".";
  if (refused.length) notice(said + " Refused:", refused); else notice(said);
}
$("import").onchange = (e) => { importFiles(e.target.files); e.target.value = ""; };
$("import-folder").onchange = (e) => { importFiles(e.target.files); e.target.value = ""; };

$("export").onclick = async () => {
  const names = fileNames(state.entries);
  const zip = await call("zip", { folder: "quorvel-suite", names, dialogues: state.entries.map((d) => d.bytes) });
  const a = el("a", { href: URL.createObjectURL(new Blob([zip], { type: "application/zip" })), download: "quorvel-suite.zip" });
  document.body.append(a);
  a.click();
  a.remove();
  notice("Wrote quorvel-suite.zip: " + plural(names.length, "dialogue", "dialogues") + " in the folder quorvel-suite, " + sizeText(zip.length) +
    ". Unzipped, quorvel-compare quorvel-suite judges them; Import files reads the .zip back.");
};

// --- Links ------------------------------------------------------------------------------
$("share").onclick = async () => {
  let fragment;
  try {
    fragment = await linkOf(state.entries);
  } catch (err) {
    notice("No link: " + err.message + ".");
    return;
  }
  const link = location.href.split("#")[0] + fragment;
  $("share-link").value = link;
  $("share-link").select();
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch (err) {
    copied = document.execCommand && document.execCommand("copy");
  }
  notice((copied ? "Copied a link to this suite" : "A link to this suite is in the field below: copy it") +
    " (" + plural(state.entries.length, "dialogue", "dialogues") + ", " + link.length.toLocaleString("en") + " characters).");
};
// A suite from a link: refused with the reason, or offered in place of the
// suite or beside it.
async function openLink(text, where) {
  let list;
  try {
    list = await suiteOfLink(text);
  } catch (err) {
    if (!(err instanceof LinkError)) throw err;
    notice("The link " + where + " was refused: " + err.message + ". Nothing was changed.");
    return;
  }
  if (list === null) { notice("There is no suite in that text: a link to a suite holds #suite=."); return; }
  if (state.mode === "class") { notice("The link " + where + " was not opened: this page shows a class. Open a student to add the link's dialogues to that suite, or open the link in the bench page."); return; }
  const entries = list.map((x) => makeEntry(x.name, x.bytes));
  if (state.mode === "report") leaveReport();
  const said = "Opened the link " + where + ": " + plural(entries.length, "dialogue", "dialogues");
  if (state.pristine || !state.entries.length || sameSuite(state.entries, entries)) {
    addEntries(entries, "opening a link", true);
    changed();
    notice(said + ".");
    return;
  }
  offer("The link " + where + " holds " + plural(entries.length, "dialogue", "dialogues") + ". Your suite of " +
    plural(state.entries.length, "dialogue", "dialogues") + " is kept until you choose.", [
    ["Replace the suite with them", () => { addEntries(entries, "opening a link", true); changed(); notice(said + ", in place of the suite (Undo brings it back)."); }],
    ["Add them to the suite", () => { addEntries(entries, "opening a link"); changed(); notice(said + ", added to the suite."); }],
    ["Keep the suite as it is", () => notice("The suite is as it was; the link was not opened.")],
  ]);
}
$("open-link").onclick = () => openLink($("link-input").value, "pasted");
$("link-input").addEventListener("keydown", (e) => { if (e.key === "Enter") $("open-link").click(); });
// A link pasted into the address bar of this open page: read, then taken
// off the address, so that the same link pasted again is seen again.
window.addEventListener("hashchange", () => {
  const hash = location.hash;
  if (!hash.startsWith("#suite=")) return;
  history.replaceState(null, "", location.pathname + location.search);
  openLink(hash, "in the address");
});

// --- Reports ---------------------------------------------------------------------------
// A JSON Lines report of quorvel-compare opened to read: its own dialogues,
// results and analysis, with its title; the suite waits beside it.
$("open-report").onchange = async (e) => {
  const f = e.target.files[0];
  e.target.value = "";
  if (!f) return;
  const start = performance.now();
  const r = await call("readReport", { text: await f.text() });
  if (!r.names) { notice(f.name + " was refused: " + r.refused[0] + ".", r.refused.slice(1)); return; }
  if (state.mode !== "report") state.kept = { mode: state.mode, entries: state.entries, current: state.current, chosen: state.chosen, analysis: state.analysis };
  state.mode = "report";
  state.report = { title: "Report " + f.name };
  state.entries = r.names.map((name, i) => makeEntry(name, null, r.words.subarray(i * WORDS, (i + 1) * WORDS), settingsKey()));
  state.current = state.entries.length ? 0 : -1;
  state.chosen = null;
  state.analysis = r.summary.analysis || null;
  $("max-rows").disabled = $("strict").disabled = true;
  drawAll();
  const said = "Opened " + f.name + ": " + plural(state.entries.length, "dialogue", "dialogues") + "; your suite waits until you go back to it.";
  if (r.refused.length) notice(said + " Refused:", r.refused); else notice(said);
  // Drawn: the time it took, for make bench.
  requestAnimationFrame(() => { document.body.dataset.reportMs = String(performance.now() - start); });
};
function leaveReport() {
  const k = state.kept;
  state.mode = k.mode;
  state.report = null;
  state.entries = k.entries;
  state.current = k.current;
  state.chosen = k.chosen;
  state.analysis = k.analysis;
  state.kept = null;
  $("max-rows").disabled = $("strict").disabled = false;
  drawAll();
  judgeMissing();
}
$("leave-report").onclick = () => { leaveReport(); notice(state.mode === "student" ? "Back to the student's suite." : "Back to your suite."); };

// --- Settings ------------------------------------------------------------------------------
function settingsChanged() {
  state.analysis = null;
  changed();
}
$("max-rows").onchange = () => {
  const n = Math.max(1, Math.min(2000000, parseInt($("max-rows").value, 10) || 200000));
  $("max-rows").value = n;
  state.maxRows = n;
  settingsChanged();
};
$("strict").onchange = () => { state.strict = $("strict").checked; settingsChanged(); };
function setSettings(maxRows, strict) {
  state.maxRows = maxRows;
  state.strict = strict;
  $("max-rows").value = maxRows;
  $("strict").checked = strict;
}

function setTheme(dark) {
  document.documentElement.classList.toggle("dark", dark);
  $("theme").setAttribute("aria-pressed", String(dark));
}
$("theme").onclick = () => setTheme(!document.documentElement.classList.contains("dark"));
setTheme(window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches);

// --- Start --------------------------------------------------------------------------------
// What the page was opened with (a report written into it, or a link), the
// suite kept in the browser, or else a first dialogue.
async function openedWith() {
  const embedded = $("embedded").textContent.trim();
  if (embedded && !embedded.startsWith("/*")) {
    const r = await call("readEmbedded", { text: embedded });
    if (r.refused.length) notice("Parts of the report written into this page were refused; the rest is shown:", r.refused);
    if (!r.names) return null;
    if (r.head.max_rows !== null) setSettings(r.head.max_rows || 2000000, r.head.strict);
    state.title = r.title || "Report of quorvel-compare";
    const s = r.summary;
    if (s) {
      $("report-note").textContent = "Written by quorvel-compare" + (r.judged ? ", judged " + r.judged : "") + ": " + plural(s.dialogues, "dialogue", "dialogues") +
        ", told apart " + s.told_apart.length + " of " + (s.told_apart.length + s.not_told_apart.length) +
        (s.troubles ? ", " + s.troubles + " troubles" : "") + ", exit status " + s.exit_status +
        (r.missing ? "; " + plural(r.missing, "dialogue", "dialogues") + " too long to carry here" : "") + ".";
    }
    const entries = r.names.map((name, i) => makeEntry(name, r.dialogues[i], r.words.subarray(i * WORDS, (i + 1) * WORDS)));
    // The analysis the report recorded, when every dialogue it judged is here.
    const recorded = s && s.analysis && !r.missing && !r.refused.length && entries.length === s.dialogues ? s.analysis : null;
    return { entries, recorded, what: "a report of " + plural(entries.length, "dialogue", "dialogues") };
  }
  const hash = location.hash;
  if (!hash.startsWith("#suite=")) return null;
  history.replaceState(null, "", location.pathname + location.search);
  try {
    const list = await suiteOfLink(hash);
    return { entries: list.map((x) => makeEntry(x.name, x.bytes)), recorded: null, what: "a link of " + plural(list.length, "dialogue", "dialogues") };
  } catch (err) {
    if (!(err instanceof LinkError)) throw err;
    notice("The link this page was opened with was refused: " + err.message + ". Nothing was changed.");
    return null;
  }
}

// The page's script stands before the results written into the page, so
// that the engine starts while a large page is still being read; they are
// read once the whole document is.
const documentRead = new Promise((resolve) => {
  if (document.readyState !== "loading") resolve();
  else document.addEventListener("DOMContentLoaded", resolve, { once: true });
});

(async () => {
  const programs = await call("programs");
  await documentRead;
  state.codes = programs.programs.map((p) => p.code);
  state.reference = programs.reference;
  state.variants = state.codes.filter((c) => c !== state.reference);
  state.endings = programs.endings;
  makeMarks();
  $("engine-state").textContent = "Engine ready: the sixteen programs as WebAssembly.";
  if (isClassPage()) {
    // A class page: its gradebook; the suite kept in the browser is left alone.
    startClass();
    drawAll();
    document.body.dataset.ready = "true";
    document.body.dataset.readyMs = String(performance.now());
    return;
  }
  let saved = null;
  try {
    saved = await store.load();
  } catch (err) {
    notice("The browser's storage could not be read (" + (err && err.message || err) + "): the suite will not be kept.");
  }
  const incoming = await openedWith();
  const savedEntries = await entriesOfSaved(saved);
  const adopt = (x) => {
    state.entries = x.entries;
    state.current = x.entries.length ? 0 : -1;
  };
  if (incoming) {
    for (const d of incoming.entries) if (resultOf(d) === null && d.own.result) d.own.key = settingsKey();
    adopt(incoming);
    state.analysis = incoming.recorded;
    if (savedEntries.length && !sameSuite(savedEntries, incoming.entries)) {
      state.holding = true;
      offer("This page opened " + incoming.what + ". Your saved suite of " + plural(savedEntries.length, "dialogue", "dialogues") +
        " is kept until you choose.", [
        ["Keep this one in place of the saved suite", () => { state.holding = false; scheduleSave(); }],
        ["Add these to the saved suite", () => {
          state.holding = false;
          state.entries = savedEntries;
          addEntries(incoming.entries, "adding what the page opened");
          changed();
        }],
        ["Go back to the saved suite", () => {
          state.holding = false;
          state.title = "";
          if (saved.maxRows) setSettings(saved.maxRows, !!saved.strict);
          adopt({ entries: savedEntries });
          changed();
        }],
      ]);
    }
  } else if (savedEntries.length || saved) {
    if (saved.maxRows) setSettings(saved.maxRows, !!saved.strict);
    adopt({ entries: savedEntries });
    state.current = Math.max(-1, Math.min(saved.current | 0, savedEntries.length - 1));
  } else {
    adopt({ entries: [makeEntry("dialogue 1", new TextEncoder().encode("10\n12\n0.3\n20\n\n"))] });
    state.pristine = true;
  }
  drawAll();
  if (!state.holding) scheduleSave();
  await judgeMissing();
  document.body.dataset.ready = "true";
  document.body.dataset.readyMs = String(performance.now());
})().catch((err) => { $("engine-state").textContent = "The engine failed: " + err.message; });
