// The venue pages' shared code: the live state from /api/events (a
// WebSocket that pushes the whole state on every change), reconnecting
// after a break and reading /api/state meanwhile; and small DOM functions
// that only ever set text (names come from the contest, never markup).
"use strict";

const venue = {
  el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  },
  setText(id, text) {
    const e = document.getElementById(id);
    if (e && e.textContent !== String(text)) e.textContent = String(text);
  },
  show(id, visible) {
    const e = document.getElementById(id);
    if (e) e.classList.toggle("hidden", !visible);
  },
  // Calls onState(state) with every state; view "host" for the host page.
  live(onState, view) {
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    const query = view ? "?view=" + view : "";
    const stateUrl = view === "host" ? "/api/host" : "/api/state";
    let socket = null;
    let delay = 500;
    let poll = null;
    const offline = venue.el("div", "offline hidden", "连接中断，正在重连…");
    document.addEventListener("DOMContentLoaded", () => document.body.appendChild(offline));
    const read = () =>
      fetch(stateUrl, { cache: "no-store", credentials: "same-origin" })
        .then((r) => (r.ok ? r.json() : null))
        .then((s) => s && onState(s))
        .catch(() => {});
    const connect = () => {
      socket = new WebSocket(scheme + "//" + location.host + "/api/events" + query);
      socket.onopen = () => {
        delay = 500;
        offline.classList.add("hidden");
        if (poll) { clearInterval(poll); poll = null; }
      };
      socket.onmessage = (m) => {
        try { onState(JSON.parse(m.data)); } catch (e) { /* a bad frame changes nothing */ }
      };
      socket.onclose = () => {
        offline.classList.remove("hidden");
        if (!poll) poll = setInterval(read, 2000);
        setTimeout(connect, delay);
        delay = Math.min(delay * 2, 8000);
      };
    };
    read();
    connect();
  },
  // "mm:ss" at or below ten seconds (the stage's last seconds).
  lastSeconds(text) {
    const m = /^(\d+):(\d\d)$/.exec(text || "");
    return m ? Number(m[1]) * 60 + Number(m[2]) <= 10 : false;
  },
  setTimer(id, timer) {
    const e = document.getElementById(id);
    if (!e) return;
    const text = timer && timer.text ? timer.text : "";
    e.textContent = text;
    e.classList.toggle("hidden", text === "");
    e.classList.toggle("running", !!(timer && timer.running));
    e.classList.toggle("stopped", !(timer && timer.running));
    e.classList.toggle("alert", text === "时间到" || (!!(timer && timer.running) && venue.lastSeconds(text)));
  },
  questionLabel(q) {
    return q && q.number > 0 ? "第 " + q.number + " 题" : "";
  },
};
