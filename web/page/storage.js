// Storage and links: the suite kept in the browser's storage (IndexedDB) as
// it changes; the suite packed into a link's fragment and read back from
// one, every length checked and the inflated size bounded; the names of the
// files of an exported .zip.
"use strict";

// --- The browser's storage ------------------------------------------------------
const store = (() => {
  let db = null;
  const open = () => new Promise((resolve, reject) => {
    const req = indexedDB.open("quorvel-bench", 1);
    req.onupgradeneeded = () => req.result.createObjectStore("suite");
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
  const withStore = async (mode, use) => {
    if (!db) db = await open();
    return new Promise((resolve, reject) => {
      const t = db.transaction("suite", mode);
      const req = use(t.objectStore("suite"));
      t.oncomplete = () => resolve(req && req.result);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error);
    });
  };
  return {
    // The suite saved: {names, dialogues, words, key, current}, or null.
    load: () => withStore("readonly", (s) => s.get("suite")).then((x) => x || null),
    save: (saved) => withStore("readwrite", (s) => s.put(saved, "suite")),
  };
})();

// A large dialogue is kept as a Blob, made once: storing it again then
// copies nothing on the page's thread.
const STORED_AS_BLOB = 1 << 20;
function storedBytes(d) {
  if (d.bytes.length < STORED_AS_BLOB) return d.bytes;
  if (!d.own.blob) d.own.blob = new Blob([d.bytes]);
  return d.own.blob;
}
// The suite as storage keeps it (the user's own, also while a report is read).
function savedForm(entries, current) {
  const words = new Uint32Array(entries.length * WORDS);
  let key = settingsKey();
  entries.forEach((d, i) => {
    const r = resultOf(d);
    if (r) words.set(r, i * WORDS); else key = null;
  });
  return { names: entries.map((d) => d.name), dialogues: entries.map(storedBytes), words, key, current };
}
async function entriesOfSaved(saved) {
  if (!saved || !Array.isArray(saved.names) || !Array.isArray(saved.dialogues) || saved.names.length !== saved.dialogues.length) return [];
  const all = await Promise.all(saved.dialogues.map((x) => (x instanceof Blob ? x.arrayBuffer().then((b) => new Uint8Array(b)) : x)));
  return saved.names.map((name, i) => {
    const bytes = all[i] instanceof Uint8Array ? all[i] : new Uint8Array(0);
    const has = saved.key && saved.words instanceof Uint32Array && saved.words.length === saved.names.length * WORDS;
    return makeEntry(name, bytes, has ? saved.words.slice(i * WORDS, (i + 1) * WORDS) : null, has ? saved.key : null);
  });
}
function sameSuite(a, b) {
  if (a.length !== b.length) return false;
  return a.every((d, i) => d.name === b[i].name && d.bytes.length === b[i].bytes.length && d.bytes.every((x, j) => x === b[i].bytes[j]));
}

// --- Links -----------------------------------------------------------------------------
// The fragment "#suite=" then "z" and the deflated suite, or "r" and the
// suite as it is, in base64url; the suite: for each dialogue its name's
// length, its name (UTF-8), its bytes' length and its bytes, each length an
// unsigned LEB128 number.
const LINK_INFLATED = 16 << 20;  // the most a link may unpack to
const LINK_TEXT = 1500000;       // the longest fragment a link may have
class LinkError extends Error {}

function varint(out, at, n) {
  do { let b = n % 128; n = Math.floor(n / 128); out[at++] = n ? b | 0x80 : b; } while (n);
  return at;
}
function packSuite(entries) {
  const enc = new TextEncoder();
  const names = entries.map((d) => enc.encode(d.name));
  let size = 0;
  entries.forEach((d, i) => { size += 10 + names[i].length + d.bytes.length; });
  const out = new Uint8Array(size);
  let at = 0;
  entries.forEach((d, i) => {
    at = varint(out, at, names[i].length); out.set(names[i], at); at += names[i].length;
    at = varint(out, at, d.bytes.length); out.set(d.bytes, at); at += d.bytes.length;
  });
  return out.subarray(0, at);
}
function unpackSuite(data) {
  const dec = new TextDecoder("utf-8", { fatal: true });
  const found = [];
  let i = 0;
  const length = (what) => {
    let n = 0;
    for (let shift = 0; ; shift += 7) {
      if (i >= data.length) throw new LinkError("it is cut short inside the length of " + what);
      if (shift > 28) throw new LinkError("the length of " + what + " is longer than any suite");
      const b = data[i++];
      n += (b & 0x7f) * 2 ** shift;
      if (!(b & 0x80)) break;
    }
    if (n > data.length - i) throw new LinkError("it is cut short: " + what + " needs " + n + " bytes, " + (data.length - i) + " are left");
    return n;
  };
  while (i < data.length) {
    const which = "dialogue " + (found.length + 1);
    const nl = length("the name of " + which);
    let name;
    try {
      name = dec.decode(data.subarray(i, i + nl));
    } catch (err) {
      throw new LinkError("the name of " + which + " is not UTF-8");
    }
    i += nl;
    const bl = length(which);
    found.push({ name, bytes: data.slice(i, i + bl) });
    i += bl;
  }
  return found;
}
function toB64(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
  return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}
function fromB64(text) {
  const bad = text.search(/[^A-Za-z0-9_-]/);
  if (bad >= 0) throw new LinkError("it is not base64url (character " + (bad + 1) + ")");
  if (text.length % 4 === 1) throw new LinkError("it is not base64url (its length)");
  const s = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
  return out;
}
async function pipeBytes(bytes, stream, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel().catch(() => {});
      throw new LinkError("it unpacks to more than " + (limit >> 20) + " MiB");
    }
    chunks.push(value);
  }
  const out = new Uint8Array(size);
  chunks.reduce((at, c) => { out.set(c, at); return at + c.length; }, 0);
  return out;
}
async function linkOf(entries) {
  const packed = packSuite(entries);
  const deflated = await pipeBytes(packed, new CompressionStream("deflate-raw"), Infinity);
  const fragment = "#suite=z" + toB64(deflated);
  if (fragment.length > LINK_TEXT) throw new LinkError("the suite is too large for a link (" + fragment.length + " characters); export it as a .zip");
  return fragment;
}
// The suite of a link, or of any text that holds one: only its fragment
// counts. null when the text holds no suite; LinkError when the suite is
// refused.
async function suiteOfLink(text) {
  const at = text.indexOf("#suite=");
  if (at < 0) return null;
  const body = text.slice(at + 7).trim();
  if (body.length > LINK_TEXT) throw new LinkError("it is longer than " + LINK_TEXT + " characters");
  const kind = body[0];
  if (kind !== "z" && kind !== "r") throw new LinkError("it does not begin with z or r");
  const raw = fromB64(body.slice(1));
  let data = raw;
  if (kind === "z") {
    try {
      data = await pipeBytes(raw, new DecompressionStream("deflate-raw"), LINK_INFLATED);
    } catch (err) {
      if (err instanceof LinkError) throw err;
      throw new LinkError("its compressed data is damaged");
    }
  } else if (raw.length > LINK_INFLATED) {
    throw new LinkError("it holds more than " + (LINK_INFLATED >> 20) + " MiB");
  }
  return unpackSuite(data);
}

// --- Files ---------------------------------------------------------------------
// The names of the files of an exported suite: each dialogue's name made a
// file name (no "/", no NUL, not "." or ".."), a name given again numbered.
function fileNames(entries) {
  const taken = new Set();
  return entries.map((d) => {
    let base = d.name.replace(/[/\0]/g, "_") || "dialogue";
    if (base === "." || base === "..") base = "_" + base;
    let name = base;
    for (let n = 2; taken.has(name); n++) name = base + " (" + n + ")";
    taken.add(name);
    return name;
  });
}
