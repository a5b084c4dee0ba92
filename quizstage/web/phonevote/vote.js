// The phone's ballot: follows the open item, sends the chosen options.
(function () {
  "use strict";
  var vote = null;       // the open item as the stage offers it
  var chosen = [];       // keys picked on this phone, not yet sent
  var sending = false;

  function $(id) { return document.getElementById(id); }

  function setStatus(text, error) {
    var s = $("status");
    s.textContent = text || "";
    s.className = error ? "status error" : "status";
  }

  function sameKeys(a, b) {
    return a.length === b.length && a.every(function (k) { return b.indexOf(k) >= 0; });
  }

  function optionText(key) {
    for (var i = 0; i < vote.options.length; ++i)
      if (vote.options[i].key === key) return vote.options[i].text;
    return key;
  }

  function render() {
    var box = $("options");
    box.textContent = "";
    if (!vote || !vote.open) {
      $("round").textContent = "";
      $("title").textContent = "现在没有投票";
      $("hint").textContent = "投票开始后，这里会出现选项";
      $("send").hidden = true;
      return;
    }
    $("round").textContent = vote.round + " · 第 " + vote.item + " 项";
    $("title").textContent = vote.title || "请投票";
    $("hint").textContent = vote.multiple
      ? (vote.minChoices === vote.maxChoices ? "请选 " + vote.maxChoices + " 项"
                                             : "可选 " + vote.minChoices + "–" + vote.maxChoices + " 项")
      : "请选一项";
    vote.options.forEach(function (o) {
      var b = document.createElement("button");
      b.type = "button";
      b.className = "option";
      b.textContent = o.text;
      b.setAttribute("aria-pressed", chosen.indexOf(o.key) >= 0 ? "true" : "false");
      b.disabled = sending;
      b.addEventListener("click", function () { pick(o.key); });
      box.appendChild(b);
    });
    var send = $("send");
    send.hidden = !vote.multiple;
    send.disabled = sending || chosen.length < vote.minChoices || chosen.length > vote.maxChoices;
  }

  function pick(key) {
    if (!vote || !vote.open || sending) return;
    if (!vote.multiple) {
      chosen = [key];
      submit();
      return;
    }
    var at = chosen.indexOf(key);
    if (at >= 0) chosen.splice(at, 1);
    else if (chosen.length < vote.maxChoices) chosen.push(key);
    else { setStatus("最多选 " + vote.maxChoices + " 项", true); return; }
    setStatus("");
    render();
  }

  function showBallot(keys) {
    setStatus(keys.length ? "已投票：" + keys.map(optionText).join("、") + "（停止前可以改）" : "");
  }

  function submit() {
    sending = true;
    render();
    fetch("/api/vote", {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ round: vote.round, item: vote.item, choices: chosen })
    }).then(function (r) {
      return r.json().then(function (body) { return { status: r.status, body: body }; });
    }).then(function (reply) {
      sending = false;
      if (reply.status === 200) {
        vote.ballot = reply.body.ballot || [];
        chosen = vote.ballot.slice();
        render();
        showBallot(vote.ballot);
      } else {
        render();
        setStatus(reply.body.message || "没有投上，请再试一次", true);
        if (reply.status === 409 || reply.status === 404) poll();
      }
    }).catch(function () {
      sending = false;
      render();
      setStatus("网络不通，请再试一次", true);
    });
  }

  function poll() {
    fetch("/api/vote", { credentials: "same-origin", cache: "no-store" })
      .then(function (r) { return r.json(); })
      .then(function (next) {
        if (next.error) return; // too fast: the next turn asks again
        var changed = !vote || vote.open !== next.open || vote.item !== next.item || vote.round !== next.round;
        if (changed || !sameKeys(vote.ballot || [], next.ballot || [])) {
          vote = next;
          chosen = next.open ? (next.ballot || []).slice() : [];
          render();
          if (next.open) showBallot(next.ballot || []);
          else setStatus("");
        }
      })
      .catch(function () { setStatus("正在重新连接……", true); });
  }

  $("send").addEventListener("click", submit);
  poll();
  setInterval(poll, 2000);
})();
