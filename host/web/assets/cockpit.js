// The browser cockpit: the open panel windows as pictures the server draws, the mouse and
// the keyboard sent back to it. Everything the cockpit does happens in panelhost; this page
// only shows and forwards.
"use strict";

const HOLD_WORD_MS = 1000;    // a held button tells the server it is still down this often
const OVER_EVERY_MS = 100;    // mouse-over sent at most this often while the mouse moves

const cockpit = {
  windows: [],          // as /api/windows gives them, panel.cfg order
  cards: new Map(),     // window key -> {card, img, areas, version, loading, wanted}
  holding: false,
  holdTimer: null,
  lastOver: 0,
  keys: [],
};

function post(path, params) {
  return fetch(path, {
    method: "POST",
    headers: { "X-Cockpit": "1", "Content-Type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams(params),
  }).then((r) => r.json().catch(() => ({})));
}

// ---- Windows ---------------------------------------------------------------------------

function showWindows(list) {
  cockpit.windows = list;
  const ul = document.getElementById("windows");
  ul.replaceChildren(...list.filter((w) => w.gauges > 0).map((w) => {
    const li = document.createElement("li");
    const label = document.createElement("label");
    const box = document.createElement("input");
    box.type = "checkbox";
    box.checked = w.open;
    box.dataset.window = w.key;
    box.addEventListener("change", () => post("/api/window", { window: w.key, open: box.checked ? 1 : 0 }));
    const ident = document.createElement("span");
    ident.className = "ident";
    ident.textContent = w.ident ? w.ident : "";
    label.append(box, document.createTextNode(w.title || w.key), ident);
    li.append(label);
    return li;
  }));
  const desk = document.getElementById("desk");
  for (const w of list) {
    const have = cockpit.cards.get(w.key);
    if (w.open && !have) openCard(w);
    if (!w.open && have) {
      have.card.remove();
      if (have.url) URL.revokeObjectURL(have.url);
      cockpit.cards.delete(w.key);
    }
  }
  // Cards in panel.cfg order.
  for (const w of list) {
    const c = cockpit.cards.get(w.key);
    if (c) desk.append(c.card);
  }
}

function openCard(w) {
  const card = document.createElement("section");
  card.className = "window";
  card.dataset.window = w.key;
  const head = document.createElement("h3");
  const ident = document.createElement("span");
  ident.className = "ident";
  ident.textContent = w.ident ? w.ident : "";
  const close = document.createElement("button");
  close.type = "button";
  close.textContent = "\u00d7";
  close.title = "close this window";
  close.addEventListener("click", () => post("/api/window", { window: w.key, open: 0 }));
  head.append(document.createTextNode(w.title || w.key), ident, close);
  const img = document.createElement("img");
  img.alt = w.title || w.key;
  size(img, w);
  img.draggable = false;
  card.append(head, img);
  const c = { card, img, window: w, areas: null, version: -1, loading: false, wanted: null, url: null };
  cockpit.cards.set(w.key, c);
  fetch("/api/areas?window=" + encodeURIComponent(w.key)).then((r) => r.json()).then((a) => { c.areas = a; });
  wireMouse(c);
  // The newest picture at once; the stream keeps it fresh.
  c.wanted = 0;
  loadNext(c);
}

// One picture loads at a time per window; a newer one asked for meanwhile loads next. It
// is fetched whole before it replaces the one shown, so the picture never blinks.
function loadNext(c) {
  if (c.loading || c.wanted === null) return;
  c.wanted = null;
  c.loading = true;
  fetch("/api/frame?window=" + encodeURIComponent(c.window.key), { cache: "no-store" })
    .then((r) => {
      if (!r.ok) throw new Error("no picture");
      const version = parseInt(r.headers.get("X-Frame-Version") || "0", 10);
      return r.blob().then((b) => ({ b, version }));
    })
    .then(({ b, version }) => {
      const url = URL.createObjectURL(b);
      const old = c.url;
      c.url = url;
      c.img.src = url;
      c.img.dataset.version = String(version);
      c.version = version;
      if (old) URL.revokeObjectURL(old);
    })
    .catch(() => {})
    .finally(() => { c.loading = false; loadNext(c); });
}

function frameArrived(f) {
  const c = cockpit.cards.get(f.window);
  if (!c) return;
  c.wanted = f.version;
  loadNext(c);
}

// ---- Mouse -----------------------------------------------------------------------------

// The picture's place on the page stays put whatever is loading.
function size(img, w) {
  img.width = Math.round(w.width * zoom());
  img.height = Math.round(w.height * zoom());
}

function zoom() { return parseFloat(document.getElementById("zoom").value) || 1; }

// The point of the event in picture pixels.
function picturePoint(c, e) {
  const r = c.img.getBoundingClientRect();
  const sx = c.window.width / r.width;
  const sy = c.window.height / r.height;
  return { x: (e.clientX - r.left) * sx, y: (e.clientY - r.top) * sy };
}

// The topmost gauge under the point (as the server's hit test finds it) and its first area
// there that answers `want` (or any area when want is null).
function under(c, p, want) {
  if (!c.areas) return { gauge: null, area: null };
  const inside = (b) => p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h;
  const gauges = c.areas.gauges;
  for (let i = gauges.length - 1; i >= 0; --i) {
    const g = gauges[i];
    if (!inside(g)) continue;
    const area = g.areas.find((a) => inside(a) && (want === null || a[want])) || null;
    return { gauge: g, area };
  }
  return { gauge: null, area: null };
}

function wireMouse(c) {
  const img = c.img;
  const tip = document.getElementById("tip");
  img.addEventListener("mousemove", (e) => {
    const p = picturePoint(c, e);
    const { gauge, area } = under(c, p, null);
    img.className = area && area.cursor !== "none" ? "cursor-" + area.cursor : "";
    const text = (area && area.text) || (gauge && gauge.text) || "";
    if (text) {
      tip.textContent = text;
      tip.style.left = e.clientX + 14 + "px";
      tip.style.top = e.clientY + 16 + "px";
      tip.hidden = false;
    } else {
      tip.hidden = true;
    }
    const over = under(c, p, "over").area;
    const now = Date.now();
    if (over && now - cockpit.lastOver >= OVER_EVERY_MS) {
      cockpit.lastOver = now;
      post("/api/mouse", { window: c.window.key, x: p.x, y: p.y, button: "over" });
    }
  });
  img.addEventListener("mouseleave", () => { tip.hidden = true; letGo(); });
  img.addEventListener("mousedown", (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const p = picturePoint(c, e);
    post("/api/mouse", { window: c.window.key, x: p.x, y: p.y, button: "left" }).then((r) => {
      if (r.holding) startHolding();
    });
  });
  img.addEventListener("contextmenu", (e) => {
    e.preventDefault();
    const p = picturePoint(c, e);
    post("/api/mouse", { window: c.window.key, x: p.x, y: p.y, button: "right" });
  });
}

function startHolding() {
  cockpit.holding = true;
  clearInterval(cockpit.holdTimer);
  cockpit.holdTimer = setInterval(() => post("/api/mouse", { action: "hold" }).then((r) => {
    if (!r.holding) stopHolding();
  }), HOLD_WORD_MS);
}

function stopHolding() {
  cockpit.holding = false;
  clearInterval(cockpit.holdTimer);
  cockpit.holdTimer = null;
}

function letGo() {
  if (!cockpit.holding) return;
  stopHolding();
  post("/api/mouse", { action: "up" });
}

window.addEventListener("mouseup", letGo);
window.addEventListener("blur", letGo);
document.addEventListener("visibilitychange", () => { if (document.hidden) letGo(); });

// ---- Keyboard --------------------------------------------------------------------------

function showKeys(list) {
  cockpit.keys = list;
  const table = document.getElementById("keys");
  table.replaceChildren(...list.map((k) => {
    const tr = document.createElement("tr");
    const key = document.createElement("td");
    const kbd = document.createElement("kbd");
    kbd.textContent = (k.ctrl ? "Ctrl+" : "") + (k.key.length === 1 ? k.key.toUpperCase() : k.key);
    key.append(kbd);
    const what = document.createElement("td");
    what.textContent = k.label;
    tr.append(key, what);
    return tr;
  }));
}

document.addEventListener("keydown", (e) => {
  const t = e.target;
  if (t && (t.tagName === "INPUT" || t.tagName === "SELECT" || t.tagName === "TEXTAREA")) return;
  const known = cockpit.keys.some((k) => k.ctrl === e.ctrlKey && k.key.toLowerCase() === e.key.toLowerCase());
  if (!known) return;
  e.preventDefault();  // F5 would reload the page
  post("/api/key", { key: e.key, ctrl: e.ctrlKey ? 1 : 0 });
});

// ---- Clock -----------------------------------------------------------------------------

function showStatus(s) {
  document.getElementById("time").textContent = s.time.toFixed(2) + " s";
  const state = document.getElementById("clock-state");
  state.textContent = s.running ? "running" : "paused";
  state.className = s.running ? "" : "paused";
  document.getElementById("run").textContent = s.running ? "Pause" : "Run";
  document.getElementById("fly").textContent = s.flight ? "Stop " + s.flight : "Fly";
  cockpit.flight = s.flight || null;
  const speed = document.getElementById("speed");
  if (document.activeElement !== speed) {
    const v = String(s.speed);
    if (![...speed.options].some((o) => o.value === v)) speed.append(new Option(v, v));
    speed.value = v;
  }
}

document.getElementById("run").addEventListener("click", () => post("/api/clock", { running: "toggle" }).then(showStatus));
document.getElementById("speed").addEventListener("change", (e) =>
  post("/api/clock", { speed: e.target.value }).then((s) => { if (s.time !== undefined) showStatus(s); }));
// ---- Flights: the aircraft's scripts, played on the clock --------------------------------

function showFlights(f) {
  const select = document.getElementById("flight");
  for (const name of f.flights || []) select.append(new Option(name, name));
}
document.getElementById("fly").addEventListener("click", () => {
  const name = document.getElementById("flight").value;
  const params = cockpit.flight ? { stop: 1 } : { name };
  if (!cockpit.flight && !name) return;
  post("/api/flight", params).then((s) => {
    if (s.error) alert(s.error);
    else showStatus(s);
  });
});

document.getElementById("zoom").addEventListener("input", () => {
  for (const c of cockpit.cards.values()) size(c.img, c.window);
});

// ---- The live stream -------------------------------------------------------------------

function connect() {
  const link = document.getElementById("link");
  const events = new EventSource("/api/events");
  events.addEventListener("open", () => { link.textContent = "live"; link.className = ""; });
  events.addEventListener("error", () => { link.textContent = "reconnecting"; link.className = "down"; });
  events.addEventListener("windows", (e) => showWindows(JSON.parse(e.data)));
  events.addEventListener("status", (e) => showStatus(JSON.parse(e.data)));
  events.addEventListener("frame", (e) => frameArrived(JSON.parse(e.data)));
}

fetch("/api/keys").then((r) => r.json()).then(showKeys);
fetch("/api/flights").then((r) => r.json()).then(showFlights);
connect();
