// The class page that quorvel-compare --class --format html writes: the
// gradebook (a row a student, each as the tool's JSON gradebook gives it)
// and the class summary, read from the page's own elements when it starts;
// each student's suite (its dialogues and their recorded results) read by
// the worker only when that student is opened. An opened student's suite is
// the bench's suite: drawn from the recorded results, judged again only
// when it is edited or the settings change, never kept in the browser's
// storage; "Back to the gradebook" leaves it, and its edits stay while the
// page is open.
"use strict";

const book = {
  head: null, title: "", judged: "",
  // Each: {grade, source (the element of its entries, or null), entries
  // (once opened), note}.
  students: [],
  summary: null,
  refused: [],
  key: null,  // the settings the tool judged under
  open: -1,
};

// --- Reading ---------------------------------------------------------------------
const isCount = (x) => Number.isInteger(x) && x >= 0;
const isStrings = (x) => Array.isArray(x) && x.every((s) => typeof s === "string");
const isNameCount = (x) => x && typeof x === "object" && isCount(x.count) && isStrings(x.first);
// Why a row of the gradebook cannot be shown, or null.
function gradeProblem(g) {
  if (!g || typeof g !== "object" || typeof g.student !== "string") return "it has no student's name";
  if (!isCount(g.score) || g.score > 15 || !isCount(g.dialogues)) return "its figures are not counts";
  if (!isStrings(g.not_told_apart) || !isStrings(g.minimum)) return "its lists are not lists of names";
  for (const key of ["redundant", "reference_stopped", "troubles"]) if (!isNameCount(g[key])) return "its " + key + " are not a count and names";
  const w = g.warnings;
  if (!w || !isCount(w.count) || !Array.isArray(w.first) || !w.first.every((x) => x && typeof x.text === "string")) return "its warnings are not a count and texts";
  return null;
}
function summaryProblem(s) {
  if (!s || typeof s !== "object") return "it is not an object";
  if (!Array.isArray(s.students_by_score) || s.students_by_score.length !== 16 || !s.students_by_score.every(isCount)) return "its students by score are not 16 counts";
  if (!s.told_apart_by_students || typeof s.told_apart_by_students !== "object") return "it has no counts by variant";
  for (const key of ["students", "with_trouble", "with_warnings", "similar_pairs", "dialogues_looked_at", "exit_status"]) if (!isCount(s[key])) return "its " + key + " is not a count";
  if (typeof s.median_dialogues !== "number") return "its median is not a number";
  if (!Array.isArray(s.shared) || !s.shared.every((x) => x && (x.dialogue === null || typeof x.dialogue === "string") && isStrings(x.students))) return "its shared dialogues are damaged";
  if (!Array.isArray(s.same_suites) || !s.same_suites.every(isStrings)) return "its same suites are damaged";
  if (!Array.isArray(s.similar_suites) || !s.similar_suites.every((x) => x && isStrings(x.students) && x.students.length === 2 && isCount(x.common) && isCount(x.either))) return "its similar suites are damaged";
  return null;
}
const parsed = (element) => {
  try {
    return JSON.parse(element.textContent);
  } catch (err) {
    return undefined;
  }
};

// Whether this page is a class page: the tool writes the class's head
// first in the embedded element.
const isClassPage = () => $("embedded").textContent.trimStart().startsWith("{\"class\":");

// The head, the rows and the summary; what cannot be read is refused, one
// line each, and the rest shown.
function readClass() {
  const head = parsed($("embedded"));
  if (!head || typeof head !== "object") book.refused.push("the head of the class is damaged");
  const h = head && head.class && typeof head.class === "object" ? head.class : {};
  book.head = h;
  book.title = head && typeof head.title === "string" ? head.title : "";
  book.judged = head && typeof head.judged === "string" ? head.judged : "";
  let source = null;
  let row = 0;
  for (const e of document.querySelectorAll("script.student-entries, script.student-grade")) {
    if (e.classList.contains("student-entries")) {
      source = e;
      continue;
    }
    row++;
    const g = parsed(e);
    const why = g === undefined ? "it is not JSON" : gradeProblem(g);
    if (why) book.refused.push("row " + row + (g && typeof g.student === "string" ? " " + JSON.stringify(g.student.slice(0, 60)) : "") + ": " + why);
    else book.students.push({ grade: g, source, entries: null, note: "" });
    source = null;
  }
  const summary = $("class-summary") ? parsed($("class-summary")) : undefined;
  const s = summary && summary.class_summary;
  const why = summary === undefined ? (s === undefined && !$("class-summary") ? "it is missing" : "it is not JSON") : summaryProblem(s);
  if (why) book.refused.push("the class summary: " + why);
  else book.summary = s;
}

// --- The gradebook and the class summary --------------------------------------------
// Counts with thousands separated (toLocaleString is slow when called
// thousands of times).
const numberFormat = new Intl.NumberFormat("en");
const count = (n) => (n < 1000 ? String(n) : numberFormat.format(n));
const names = (list, count = list.length) => {
  const shown = list.slice(0, 100);
  const rest = count - shown.length;
  const out = [];
  shown.forEach((n, i) => { if (i) out.push(", "); out.push(el("bdi", {}, n)); });
  if (rest > 0) out.push((shown.length ? " and " : "") + numberFormat.format(rest) + " more");
  return out;
};
// A cell of a count and, under it, the names it counts.
function countCell(n, list, listed = list.length ? list : null) {
  const cell = el("span", { role: "cell", class: "num" }, count(n));
  if (n > 0 && listed) cell.append(el("span", { class: "names" }, ...names(listed, n)));
  return cell;
}
// The gradebook is a table of rows laid out each on its own, in columns of
// fixed widths: the rows out of sight are not laid out (bench.css), so
// that a class of any size is drawn at once.
function gradeRow(s, i) {
  const g = s.grade;
  const variants = state.variants.length || 15;
  const told = el("span", { role: "cell", class: "num" }, g.score + " of " + variants);
  if (g.not_told_apart.length) told.append(el("span", { class: "names" }, "not: " + g.not_told_apart.join(" ")));
  return el("div", { role: "row" },
    el("span", { role: "rowheader" }, el("button", { type: "button", class: "student", "data-i": String(i), onclick: () => openStudent(i) }, el("bdi", {}, g.student))),
    told,
    el("span", { role: "cell", class: "num" }, count(g.dialogues)),
    countCell(g.minimum.length, g.minimum),
    countCell(g.redundant.count, g.redundant.first),
    countCell(g.reference_stopped.count, g.reference_stopped.first),
    countCell(g.troubles.count, g.troubles.first),
    countCell(g.warnings.count, g.warnings.first.map((w) => w.text)));
}
function renderGradebook() {
  const heads = ["student", "told apart", "dialogues", "minimum", "redundant", "reference stopped", "trouble", "warnings"];
  $("gradebook").replaceChildren(
    el("div", { role: "rowgroup", class: "head" }, el("div", { role: "row" }, ...heads.map((h, i) => el("span", { role: "columnheader", class: i ? "num" : "" }, h)))),
    el("div", { role: "rowgroup", class: "rows" }, ...book.students.map(gradeRow)));
  $("class-count").textContent = plural(book.students.length, "student", "students");
  renderClassSummary();
}
function renderClassSummary() {
  const s = book.summary;
  const box = $("class-summary-view");
  box.className = "class-summary";
  if (!s) { box.replaceChildren(); return; }
  const variants = state.variants.length || 15;
  const scores = el("table", {}, el("caption", {}, "Students by variants told apart"),
    el("tr", {}, el("th", { scope: "col" }, "told apart"), el("th", { scope: "col" }, "students")));
  for (let n = variants; n >= 0; n--) {
    if (s.students_by_score[n] > 0) scores.append(el("tr", {}, el("th", { scope: "row" }, n + " of " + variants), el("td", {}, String(s.students_by_score[n]))));
  }
  const counts = state.variants.map((c) => (isCount(s.told_apart_by_students[c]) ? s.told_apart_by_students[c] : 0));
  const fewest = Math.min(...counts);
  const hardest = state.variants.filter((c, i) => counts[i] === fewest);
  const byVariant = el("table", {}, el("caption", {}, "Students that tell each variant apart, of " + s.students),
    el("tr", {}, el("th", { scope: "col" }, "variant"), el("th", { scope: "col" }, "students")),
    ...state.variants.map((c, i) => el("tr", {}, el("th", { scope: "row" }, c), el("td", {}, counts[i] + (counts[i] === fewest && s.students ? " (hardest)" : "")))));
  const dialogues = book.students.reduce((n, x) => n + x.grade.dialogues, 0);
  const parts = [
    el("h3", {}, "The class"),
    el("p", {}, plural(s.students, "student", "students") + "; " + s.students_by_score[variants] + " tell apart all " + variants +
      "; trouble in " + s.with_trouble + ", warnings for " + s.with_warnings + ". Median suite size: " +
      plural(s.median_dialogues, "dialogue", "dialogues") + "."),
    el("p", {}, s.students ? "Hardest to tell apart: " + hardest.join(" ") + ", by " + fewest + " of " + s.students + "." : ""),
    el("div", { class: "columns" }, scores, byVariant),
    el("h3", {}, "What suites have in common (information, with no verdict)"),
  ];
  if (s.dialogues_looked_at < dialogues) parts.push(el("p", {}, "Shared dialogues were looked for among the first " + s.dialogues_looked_at.toLocaleString("en") + " of " + dialogues.toLocaleString("en") + "."));
  const list = (items, make) => {
    const ul = el("ul");
    for (const x of items.slice(0, 100)) ul.append(el("li", {}, ...make(x)));
    if (items.length > 100) ul.append(el("li", {}, "and " + (items.length - 100).toLocaleString("en") + " more"));
    return ul;
  };
  parts.push(el("h4", {}, "Shared dialogues: the same bytes, line ends aside, in two or more suites"));
  parts.push(s.shared.length ? list(s.shared, (x) => [el("bdi", {}, x.students[0] || ""), "/", el("bdi", {}, x.dialogue === null ? "?" : x.dialogue), ", also in ", ...names(x.students.slice(1))])
                             : el("p", {}, "none"));
  parts.push(el("h4", {}, "Suites with the same dialogues"));
  parts.push(s.same_suites.length ? list(s.same_suites, (x) => names(x)) : el("p", {}, "none"));
  parts.push(el("h4", {}, "Suites with mostly the same dialogues (4 in 5 or more of those either holds)"));
  parts.push(s.similar_suites.length ? list(s.similar_suites, (x) => [el("bdi", {}, x.students[0]), " and ", el("bdi", {}, x.students[1]), ": " + x.common + " of " + x.either + " in common"])
                                     : el("p", {}, "none"));
  if (s.similar_pairs > s.similar_suites.length) parts.push(el("p", {}, "and " + plural(s.similar_pairs - s.similar_suites.length, "more pair", "more pairs")));
  box.replaceChildren(...parts);
}

// --- Showing the gradebook or a student -----------------------------------------------
const BENCH_PANES = ["suite-pane", "dialogue-pane", "marks-pane", "difference-pane", "matrix-pane"];
function showView(student) {
  $("class-pane").hidden = student;
  for (const id of BENCH_PANES) $(id).hidden = !student;
  $("student-bar").hidden = !student;
  $("skip").href = student ? "#editor" : "#gradebook-box";
  $("skip").textContent = student ? "Skip to the dialogue editor" : "Skip to the gradebook";
}

// The class page as it starts: the gradebook read and drawn.
function startClass() {
  readClass();
  const h = book.head;
  if (isCount(h.max_rows)) setSettings(h.max_rows || 2000000, h.strict === true);
  book.key = settingsKey();
  state.mode = "class";
  state.title = book.title || "A class graded by quorvel-compare";
  state.entries = [];
  state.current = -1;
  const s = book.summary;
  $("report-note").textContent = "Written by quorvel-compare --class" + (book.judged ? ", judged " + book.judged : "") + ": " +
    plural(book.students.length, "student", "students") +
    (s ? ", " + s.students_by_score[15] + " tell apart all 15, trouble in " + s.with_trouble + ", warnings for " + s.with_warnings + ", exit status " + s.exit_status : "") + ".";
  classNotice();
  showView(false);
  renderGradebook();
}
// What was refused of the class, said while the gradebook is shown.
function classNotice() {
  if (book.refused.length) notice("Parts of the class written into this page were refused; the rest is shown:", book.refused);
  else $("notice").hidden = true;
}

// A student's suite opened: read once by the worker, then drawn from its
// recorded results (or from the edits made here since).
async function openStudent(i) {
  const s = book.students[i];
  if (!s || state.mode === "report") return;
  if (!s.entries) {
    const r = s.source ? await call("readEmbedded", { text: s.source.textContent }) : { refused: ["its dialogues are not in the page"] };
    const list = r.names || [];
    s.entries = list.map((name, j) => makeEntry(name, r.dialogues[j], r.words.subarray(j * WORDS, (j + 1) * WORDS), book.key));
    s.refused = r.refused;
    s.missing = r.missing || 0;
  }
  book.open = i;
  state.mode = "student";
  state.entries = s.entries;
  state.current = s.entries.length ? 0 : -1;
  state.chosen = null;
  state.analysis = null;
  undoHistory.undo.length = 0;
  undoHistory.redo.length = 0;
  const g = s.grade;
  $("student-title").replaceChildren("Student ", el("bdi", {}, g.student));
  $("student-note").textContent = "Told apart " + g.score + " of 15 with " + plural(g.dialogues, "dialogue", "dialogues") +
    (book.judged ? ", judged " + book.judged : "") + (s.missing ? "; " + plural(s.missing, "dialogue", "dialogues") + " over 1 MiB, left out of this page (the gradebook counts them)" : "") +
    ". Edits are judged here and stay while the page is open; the gradebook stays as the tool wrote it.";
  if (s.refused && s.refused.length) notice("Parts of this student's suite written into the page were refused; the rest is shown:", s.refused);
  else $("notice").hidden = true;
  showView(true);
  changed();
  $("student-title").focus();
  scrollTo(0, 0);
}
function closeStudent() {
  const s = book.students[book.open];
  if (s) s.entries = state.entries;  // its edits, while the page is open
  state.mode = "class";
  state.entries = [];
  state.current = -1;
  state.chosen = null;
  state.analysis = null;
  classNotice();
  showView(false);
  drawAll();
  const button = document.querySelector("button.student[data-i='" + book.open + "']");
  book.open = -1;
  if (button) {
    button.focus();
    button.scrollIntoView({ block: "nearest" });
  }
}
$("back-to-class").onclick = () => closeStudent();
