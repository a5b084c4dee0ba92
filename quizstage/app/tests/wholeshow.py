#!/usr/bin/env python3
"""A whole show on the real program.

A fresh demo contest is prepared through quizstage-admin (the back office's
own routines), then the stage (`quizstage --home DIR`) runs in a virtual
display of its own and is played with keys and clicks (xdotool), while
handsim is every handset: wired buzzers and keypads on a pseudo-terminal
linked as ports/COM3, the judges' network keypads, the audience's keypad
receivers and a crowd of phones on the venue's pages.

After every step:
  * the totals equal the base scores plus the score journal, and the step
    added exactly the journal entries it should;
  * `quizstage-admin check` passes;
  * the venue API (/api/state) shows the same totals and ranks;
  * no box has been shown over the stage (every visible window covers the
    stage; a smaller one is a dialog box);
  * the stage and the handsets are still running.

Cases: "plain" plays the show; "unplugged" plays it with a stray handset
that belongs to no contestant pressing, and the buzzer cable pulled and put
back in the middle of a question.

  wholeshow.py --program DIR [--case plain|unplugged] [--keep]

Exit code 0: passed; 1: failed (pictures and logs are kept, their folder is
printed); 77: skipped (no Xvfb or xdotool).
"""

import argparse
import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zipfile
from xml.sax.saxutils import escape

SKIP = 77
# A screen without a caption of its own carries the program's name.
UNTITLED = "quizstage"
STAGE_W, STAGE_H = 1024, 768

# Stage pixels (1024 x 768) the test clicks; one table, so that a layout
# that moves needs one edit here.
CLICK = {
    # The main menu shows while the pointer is in the bottom band; its
    # entries are a centred row of buttons (menu_xy): width, gap, y.
    "menu.band": (512, 700),
    "menu.row": (64, 4, 745),
    # README: "the main menu's first entry, "环节"" on the demo as it ships
    # (18 entries: two rows of nine).
    "menu.readme.环节": (192, 711),
    # The round menu ("题目类型选择"): three buttons a row.
    "round.抢答题": (510, 150),
    "round.选组答题": (780, 150),
    "round.风险题": (240, 325),
    "round.共答题": (780, 325),
    # The question board ("选题"): question n's tile, eight a row.
    "board.first": (155, 237),
    "board.step": (100, 100, 8),
    # The group round's groups ("选组") and the risk board ("风险题").
    "groups.1": (205, 267),
    # The risk bands: question 1 of "10分风险题".
    "risk.10分.1": (465, 212),
    # The judges' screen: its menu panel shows while the pointer is low on the stage.
    "judging.band": (512, 600),
    "judging.group1": (256, 599),
    "judging.评分": (374, 646),
    "judging.平均分": (650, 646),
    # The voting screen's menu panel: "开始" turns into "停止".
    "vote.band": (512, 600),
    "vote.开始": (105, 646),
}

# Faults the show once had: each check that found one is now a hard check,
# failing with this text. A fault found and not yet fixed goes in
# OPEN_FAULTS instead: reported as expected while it shows, and the test
# fails once it no longer does, so that the expectation is removed.
KNOWN_FAULTS = {
    "menu-wider-than-stage": 'the main menu is wider than the 1024-px stage: "环节" lies off the stage',
    "added-contestant-no-final-row": "a contestant added in the back office gets no final-score row (最后得分)",
    "stray-handset-box": 'an unconfigured handset opens the modal box "找不到参赛组！" over the stage',
    "lost-port-box": "a lost or unopenable buzzer port opens a modal box over the stage",
    "tour-changes-contest": "quizstage --tour changes the contest it renders (scores, questions marked asked)",
    "venue-winner-missing": "the group and risk rounds take a buzz-in winner on stage, but /api/state has winner null",
}
OPEN_FAULTS = {"venue-winner-missing"}


class Failed(Exception):
    pass


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def slowness():
    """Deadlines stretch on a machine busy with other work (they catch hangs, they time nothing)."""
    try:
        return min(8.0, max(1.0, os.getloadavg()[0] / (os.cpu_count() or 1)))
    except OSError:
        return 1.0


def wait_until(what, condition, timeout=10.0, step=0.05):
    """Polls `condition` until it returns a true value; Failed at the deadline."""
    deadline = time.monotonic() + timeout * slowness()
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed("timed out waiting for " + what)
        time.sleep(step)


def xlsx(path, rows):
    """A one-sheet workbook (inline strings) with `rows` (lists of str/int)."""

    def cell(ref, value):
        if isinstance(value, (int, float)):
            return '<c r="%s"><v>%s</v></c>' % (ref, value)
        return '<c r="%s" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (ref, escape(value))

    sheet_rows = []
    for r, row in enumerate(rows, start=1):
        cells = "".join(cell("%s%d" % (chr(ord("A") + c), r), v) for c, v in enumerate(row))
        sheet_rows.append('<row r="%d">%s</row>' % (r, cells))
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel,
        "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?><workbook %s xmlns:r="%s">'
        '<sheets><sheet name="题库" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel),
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % rel,
        "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8"?><worksheet %s><sheetData>%s</sheetData></worksheet>'
        % (ns, "".join(sheet_rows)),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


class Handsim:
    """A running handsim: commands in, its lines collected."""

    def __init__(self, show, name, args):
        self.name = name
        self.lines = []
        self._lock = threading.Lock()
        self.proc = subprocess.Popen(
            [show.tool("handsim")] + args,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=open(os.path.join(show.logs, name + ".stderr"), "wb"),
            env=show.env,
        )
        self._log = open(os.path.join(show.logs, name + ".log"), "w", encoding="utf-8")
        threading.Thread(target=self._read, daemon=True).start()
        show.processes.append(self)
        wait_until(name + " ready", lambda: self.matching("ready"), 10)

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self._lock:
                self.lines.append(line)
            self._log.write(line + "\n")
            self._log.flush()

    def send(self, command):
        self._log.write("> " + command + "\n")
        self.proc.stdin.write((command + "\n").encode("utf-8"))
        self.proc.stdin.flush()

    def matching(self, prefix):
        with self._lock:
            return [l for l in self.lines if l.startswith(prefix)]

    def mark(self):
        with self._lock:
            return len(self.lines)

    def since(self, mark, prefix=""):
        with self._lock:
            return [l for l in self.lines[mark:] if l.startswith(prefix)]

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        self.stopped = True
        if self.alive():
            try:
                self.send("quit")
                self.proc.stdin.close()
                self.proc.wait(30)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode


class Show:
    def __init__(self, program, case, keep):
        self.program = program
        self.case = case
        self.keep = keep
        self.work = tempfile.mkdtemp(prefix="quizstage-wholeshow-%s-" % case)
        self.home = os.path.join(self.work, "show")
        self.logs = os.path.join(self.work, "logs")
        self.shots = os.path.join(self.work, "pictures")
        os.makedirs(self.logs)
        os.makedirs(self.shots)
        self.processes = []
        self.stage = None
        self.xvfb = None
        self.display = None
        self.web_port = free_port()
        self.expected = {}  # journal entries expected so far: (group, amount) lists per step
        self.journal_seen = 0
        self.passed_steps = []
        self.known_seen = {}  # fault -> where it showed
        self.known_fixed = {}  # fault -> where it was expected and did not show
        self.started = time.monotonic()
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env["LC_ALL"] = env.get("LC_ALL") or "C.UTF-8"
        self.env = env

    # --- tools ---------------------------------------------------------
    def tool(self, name):
        return os.path.join(self.program, name)

    def admin(self, *args, ok=True):
        p = subprocess.run([self.tool("quizstage-admin")] + [str(a) for a in args], capture_output=True, env=self.env, timeout=300)
        out, err = p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
        with open(os.path.join(self.logs, "admin.log"), "a", encoding="utf-8") as log:
            log.write("$ quizstage-admin %s\n%s%s[exit %d]\n" % (" ".join(map(str, args)), out, err, p.returncode))
        if ok and p.returncode != 0:
            raise Failed("quizstage-admin %s: exit %d\n%s%s" % (" ".join(map(str, args)), p.returncode, out, err))
        return out if ok else (p.returncode, out, err)

    def xdo(self, *args):
        env = dict(self.env, DISPLAY=self.display)
        return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, env=env, timeout=120).stdout.decode(
            "utf-8", "replace"
        )

    def log(self, text):
        print("[%6.1f s] %s" % (time.monotonic() - self.started, text), flush=True)

    # --- the display and the stage -------------------------------------
    def start_display(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (STAGE_W, STAGE_H), "-ac", "-nolisten", "tcp"],
            pass_fds=(write,),
            stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.logs, "xvfb.stderr"), "wb"),
        )
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as r:
            while not number.endswith(b"\n"):
                chunk = r.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise Failed("Xvfb did not start (see %s)" % os.path.join(self.logs, "xvfb.stderr"))
        self.display = ":" + number.decode().strip()
        self.log("display " + self.display)

    def start_stage(self, phase):
        self.stage_err_path = os.path.join(self.logs, "stage-%s.stderr" % phase)
        env = dict(self.env, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        self.stage = subprocess.Popen(
            [self.tool("quizstage"), "--home", self.home],
            stdout=open(os.path.join(self.logs, "stage-%s.stdout" % phase), "wb"),
            stderr=open(self.stage_err_path, "wb"),
            env=env,
        )
        self.wait_screen("知识竞赛", 30)
        wait_until("the venue pages", lambda: self.api_state(quiet=True), 15)
        self.log("stage up (%s)" % phase)

    def stop_stage(self):
        if not self.stage:
            return
        self.check_alive()
        self.stage.send_signal(signal.SIGTERM)
        try:
            self.stage.wait(60)
        except subprocess.TimeoutExpired:
            self.stage.kill()
            self.stage.wait()
        self.stage = None

    def windows(self):
        """Visible windows: (id, name, x, y, width, height)."""
        out = []
        for wid in self.xdo("search", "--onlyvisible", "--name", "").split():
            geometry = self.xdo("getwindowgeometry", "--shell", wid)
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            name = self.xdo("getwindowname", wid).strip()
            try:
                out.append((wid, name, int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])))
            except (KeyError, ValueError):
                pass
        return out

    def screen_names(self):
        return [w[1] for w in self.windows() if w[4] >= STAGE_W and w[5] >= STAGE_H]

    def boxes(self):
        """Visible windows that do not cover the stage: dialog boxes."""
        return [w for w in self.windows() if w[4] < STAGE_W or w[5] < STAGE_H]

    def wait_screen(self, name, timeout=10):
        return wait_until('the screen "%s"' % name, lambda: name in self.screen_names(), timeout)

    def wait_gone(self, name, timeout=10):
        return wait_until('the screen "%s" to close' % name, lambda: name not in self.screen_names(), timeout)

    def shot(self, name):
        """A picture of the display for people to look at (a failure to take one fails nothing)."""
        path = os.path.join(self.shots, "%02d-%s.png" % (len(os.listdir(self.shots)), name))
        try:
            subprocess.run(
                ["import", "-window", "root", path], env=dict(self.env, DISPLAY=self.display), capture_output=True, timeout=120
            )
        except subprocess.TimeoutExpired:
            return "(no picture: import timed out)"
        return path

    def click(self, where):
        self.click_at(*CLICK[where])

    def click_tile(self, number):
        (x, y), (dx, dy, cols) = CLICK["board.first"], CLICK["board.step"]
        self.click_at(x + (number - 1) % cols * dx, y + (number - 1) // cols * dy)

    def hover(self, where):
        x, y = CLICK[where]
        self.xdo("mousemove", x, y)
        time.sleep(0.2)

    def key(self, *keys):
        for k in keys:
            self.xdo("key", k)
            time.sleep(0.08)

    def menu_names(self):
        """The main menu's entries in order, as the title screen lists them."""
        con = sqlite3.connect("file:%s?mode=ro" % self.database(), uri=True, timeout=5)
        try:
            rows = con.execute("SELECT mc FROM JMGL WHERE lx = '菜单' AND ynuse <> 0 ORDER BY bh, rowid").fetchall()
        finally:
            con.close()
        return [r[0] for r in rows] + ["后台", "退出"]

    def menu_xy(self, entry):
        width, gap, y = CLICK["menu.row"]
        names = self.menu_names()
        first = (STAGE_W - len(names) * (width + gap)) // 2
        x = first + names.index(entry) * (width + gap) + width // 2
        if not 0 <= x < STAGE_W:
            raise Failed('the main menu entry "%s" lies off the stage (x %d)' % (entry, x))
        return x, y

    def click_at(self, x, y):
        self.xdo("mousemove", x, y)
        time.sleep(0.15)
        self.xdo("mousemove", x, y + 1, "click", "1")
        time.sleep(0.1)

    def close_screens(self):
        """Esc until only the title is up."""
        for _ in range(6):
            names = [n for n in self.screen_names() if n != "知识竞赛"]
            if not names:
                return
            self.key("Escape")
            # One Esc a screen: an Esc too many on the title quits the show.
            try:
                wait_until("a screen to close", lambda: len([n for n in self.screen_names() if n != "知识竞赛"]) < len(names), 5)
            except Failed:
                pass

    def menu(self, entry, screen):
        """Opens a main-menu entry and waits for its screen."""
        self.hover("menu.band")
        self.click_at(*self.menu_xy(entry))
        self.wait_screen(screen, 8)

    # --- checks --------------------------------------------------------
    def known(self, fault, passed, where):
        if fault not in OPEN_FAULTS:
            if not passed:
                raise Failed("%s (at %s)" % (KNOWN_FAULTS[fault], where))
            return
        if passed:
            self.known_fixed.setdefault(fault, where)
        else:
            if fault not in self.known_seen:
                self.log("EXPECTED FAULT %s: %s (at %s)" % (fault, KNOWN_FAULTS[fault], where))
            self.known_seen.setdefault(fault, where)

    def check_alive(self):
        if self.stage is not None and self.stage.poll() is not None:
            raise Failed("the stage ended with exit code %s (stderr: %s)" % (self.stage.returncode, self.stage_err_path))
        for h in self.processes:
            if not h.alive() and not getattr(h, "stopped", False):
                raise Failed("handsim %s ended with exit code %s" % (h.name, h.proc.returncode))
        if self.xvfb and self.xvfb.poll() is not None:
            raise Failed("Xvfb ended")
        if self.stage is not None:
            with open(self.stage_err_path, "rb") as f:
                err = f.read().decode("utf-8", "replace")
            for bad in ("Segmentation fault", "Aborted", "ASSERT", "terminate called"):
                if bad in err:
                    raise Failed("the stage's stderr says %r (%s)" % (bad, self.stage_err_path))

    def dismiss_boxes(self, fault, where):
        """Checks that no box is up; an expected one is reported and closed."""
        found = self.boxes()
        if found:
            self.log("box at %s: %s (picture %s)" % (where, [w[1] for w in found], self.shot("box")))
        if fault:
            self.known(fault, not found, where)
        if found and not fault:
            raise Failed("a box over the stage at %s: %s" % (where, found))
        for wid, name, *_ in found:
            self.log("closing the box %r" % name)
            self.xdo("windowfocus", wid)
            time.sleep(0.1)
            self.xdo("key", "--window", wid, "Return")
            self.xdo("key", "Return")
        if found:
            wait_until("the boxes to close", lambda: not self.boxes(), 5)
            # The keyboard back to the topmost screen.
            screens = [w for w in self.windows() if w[4] >= STAGE_W]
            if screens:
                self.xdo("windowfocus", screens[-1][0])
        return found

    def journal(self):
        rows = []
        for line in self.admin("score", "log", self.home).splitlines():
            f = line.split("\t")
            rows.append({"id": int(f[0]), "group": int(f[2]), "round": f[3], "field": f[5], "amount": float(f[6]), "cause": f[7]})
        return rows

    def database(self):
        return os.path.join(self.home, "Res", "database", "qzbank.db")

    def groups(self):
        con = sqlite3.connect("file:%s?mode=ro" % self.database(), uri=True, timeout=5)
        try:
            return {no: (name, float(base or 0)) for no, name, base in con.execute("SELECT groupno, groupname, jbscore FROM groupname")}
        finally:
            con.close()

    def api_state(self, quiet=False):
        try:
            with urllib.request.urlopen("http://127.0.0.1:%d/api/state" % self.web_port, timeout=3) as r:
                return json.loads(r.read().decode("utf-8"))
        except (OSError, ValueError):
            if quiet:
                return None
            raise

    def verify(self, step, entries, box_fault=None, check_fault=None):
        """The checks after a step; `entries` are the (group, amount) the step journals."""
        self.check_alive()
        self.dismiss_boxes(box_fault, step)
        journal = self.journal()
        new = journal[self.journal_seen :]
        got = sorted((e["group"], round(e["amount"], 4)) for e in new)
        want = sorted((g, round(a, 4)) for g, a in entries)
        if got != want:
            raise Failed("%s: the journal got %s, expected %s" % (step, got, want))
        self.journal_seen = len(journal)

        # Totals: base score plus every change journalled for the group.
        groups = self.groups()
        totals = {no: base for no, (_, base) in groups.items()}
        for e in journal:
            if e["group"] not in totals:
                raise Failed("%s: journal entry %d for group %d, which does not exist" % (step, e["id"], e["group"]))
            totals[e["group"]] += e["amount"]
        shown = {int(l.split("\t")[0]): float(l.split("\t")[2]) for l in self.admin("score", "show", self.home).splitlines()}
        for no, total in totals.items():
            if abs(shown.get(no, float("nan")) - total) > 0.005:
                raise Failed("%s: group %d has %s stored, the journal makes it %.2f" % (step, no, shown.get(no), total))

        # quizstage-admin check: every line it prints is a problem.
        code, out, err = self.admin("check", self.home, ok=False)
        lines = [l for l in (out + err).splitlines() if l.strip() and l.strip() != "ok"]
        known = [l for l in lines if re.match(r"contestant 9 \(.*\): 0 final-score rows", l)]
        if check_fault or known:
            self.known("added-contestant-no-final-row", not known, step)
        other = [l for l in lines if l not in known]
        if other or (code != 0 and not known):
            raise Failed("%s: quizstage-admin check: exit %d\n%s%s" % (step, code, out, err))

        # The venue's API, while the stage serves it.
        state = None
        if self.stage is not None:
            try:
                state = wait_until("/api/state to follow the totals", lambda: self.api_agrees(totals), 5)
            except Failed:
                raise Failed("%s: /api/state %s, the journal makes the totals %s" % (step, getattr(self, "last_api", None), totals))
        self.passed_steps.append(step)
        self.log("step %s passed: totals %s" % (step, {k: round(v, 2) for k, v in sorted(totals.items())}))
        return state

    def api_agrees(self, totals):
        state = self.api_state(quiet=True)
        if not state:
            return None
        api = {g["no"]: float(g["score"]) for g in state.get("groups", [])}
        if set(api) != set(totals) or any(abs(api[k] - v) > 0.005 for k, v in totals.items()):
            self.last_api = state
            return None
        # Dense ranks on the totals, highest first.
        distinct = sorted({round(v, 2) for v in totals.values()}, reverse=True)
        for r in state.get("ranking", []):
            if r["rank"] != distinct.index(round(totals[r["no"]], 2)) + 1:
                self.last_api = state
                return None
        return state

    def cleanup(self, passed):
        for h in self.processes:
            h.stopped = True
            h.stop()
        if self.stage and self.stage.poll() is None:
            self.stage.kill()
            self.stage.wait()
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
        if passed and not self.keep:
            shutil.rmtree(self.work, ignore_errors=True)


# --- the show --------------------------------------------------------------


def prepare(show):
    a = show.admin
    a("new-contest", show.home, "--demo")
    a("ini", "set", show.home, "QDQ", "QDQ_COM", "COM3")
    a("ini", "set", show.home, "QDQ", "QDQ_XH", "KTB-50型抢答器")
    a("web", show.home, "--enable", "--port", show.web_port)
    # A contestant added as the back office's contestant page adds one.
    a("people", "add", show.home, "contestant", 9, "测试新队", "--base", 50, "--id", 19)
    # Two questions of the buzz-in round from a workbook.
    book = os.path.join(show.work, "questions.xlsx")
    xlsx(
        book,
        [
            ["题号", "环节", "题型", "题目", "答案", "组"],
            [16, "抢答题", "判断题", "演练题：安全出口应保持畅通。", "对", 0],
            [17, "抢答题", "判断题", "演练题：可以用湿手拔插头。", "错", 0],
        ],
    )
    out = a("questions", "import", show.home, book)
    if "imported 2" not in out:
        raise Failed("questions import: %r" % out)
    listed = a("questions", "list", show.home, "抢答题")
    if "演练题：安全出口应保持畅通。" not in listed:
        raise Failed("the imported question is not in the round: %r" % listed)
    show.admin("check", show.home, ok=False)


def wait_buzz_window(buzzers, mark):
    """After the ready beep the buzz window runs: the timer display (unit 4) counts its seconds."""

    def counting():
        seconds = [l.split()[3] for l in buzzers.since(mark, "recv score 4 ")]
        return any(s.isdigit() and int(s) >= 5 for s in seconds)

    wait_until("the buzz window", counting, 10)


def wait_winner(show, buzzers, mark, group, where, fault=None):
    """The stage takes `group` as the winner (the timer display shows its number), and the venue API says so."""
    wait_until("contestant %d to win on stage" % group, lambda: buzzers.since(mark, "recv score 4 %d" % group), 10)

    def api_winner():
        return ((show.api_state() or {}).get("winner") or {}).get("group") == group

    try:
        wait_until("/api/state to name contestant %d the winner" % group, api_winner, 3)
        agrees = True
    except Failed:
        if not fault:
            raise
        agrees = False
    if fault:
        show.known(fault, agrees, where)


def board_question(show, buzzers, stray):
    """环节 → 抢答题 → a question: buzz-in, "=" for the winner; the next: "-"."""
    show.menu("环节", "题目类型选择")
    show.click("round.抢答题")
    show.wait_screen("选题")
    # Question 16 came from the workbook.
    show.click_tile(16)
    show.wait_screen("试题")
    show.key("t")
    wait_until(
        "the imported question on the venue API",
        lambda: ((show.api_state() or {}).get("question") or {}).get("text") == "演练题：安全出口应保持畅通。",
        5,
    )
    mark = buzzers.mark()
    show.key("z")
    # The buzz window opens after the ready beep: the timer display counts.
    wait_buzz_window(buzzers, mark)
    if stray:
        # A handset that belongs to no contestant (hardware ID 77) presses first.
        buzzers.send("press 77")
        time.sleep(0.5)
        show.dismiss_boxes("stray-handset-box", "stray press")
    mark = buzzers.mark()
    buzzers.send("press 13")
    wait_winner(show, buzzers, mark, 3, "board question")
    buzzers.send("press 15 11")
    time.sleep(0.3)
    show.shot("buzz-winner-3")
    show.key("equal")
    show.verify("board question: = for contestant 3", [(3, 10)])

    # The next question (17, imported too): contestant 5 wins and answers wrong.
    show.key("Page_Down")
    mark = buzzers.mark()
    show.key("z")
    wait_buzz_window(buzzers, mark)
    if stray:
        # The cable is pulled in the middle of the question and put back.
        buzzers.send("unplug")
        wait_until("the unplug", lambda: buzzers.matching("sent unplug"), 5)
        time.sleep(1.5 * slowness())
        show.dismiss_boxes("lost-port-box", "buzzer port lost")
        buzzers.send("replug")
        mark = buzzers.mark()
        wait_until("the replug", lambda: buzzers.matching("sent replug"), 5)
        # The program finds the port again (it tries every second): its
        # frames arrive on the new device (unless the buzz window is over),
        # or a box tells of it.
        try:
            wait_until("the program to use the port again", lambda: buzzers.since(mark, "recv ") or show.boxes(), 5)
        except Failed:
            pass
        show.dismiss_boxes("lost-port-box", "buzzer port back")
        # The operator resets the question and opens the buzz window again.
        show.key("f")
        mark = buzzers.mark()
        show.key("z")
        wait_buzz_window(buzzers, mark)
    mark = buzzers.mark()
    buzzers.send("press 15")
    wait_winner(show, buzzers, mark, 5, "board question")
    show.key("minus")
    show.verify("board question: - for contestant 5", [(5, -10)])
    show.key("Escape")
    show.wait_gone("试题")
    show.key("Escape")
    show.wait_gone("选题")
    show.key("Escape")
    show.wait_gone("题目类型选择")


def group_and_risk(show, buzzers):
    """选组答题: a group of questions, one answered right; a risk question answered wrong."""
    show.menu("环节", "题目类型选择")
    show.click("round.选组答题")
    show.wait_screen("选组")
    show.click("groups.1")
    show.wait_screen("选题")
    show.click_tile(1)
    show.wait_screen("试题")
    mark = buzzers.mark()
    show.key("z")
    wait_buzz_window(buzzers, mark)
    mark = buzzers.mark()
    buzzers.send("press 12")
    wait_winner(show, buzzers, mark, 2, "group round", fault="venue-winner-missing")
    show.key("equal")
    show.verify("group round: = for contestant 2", [(2, 20)])
    show.key("Escape")
    show.wait_gone("试题")
    show.key("Escape")
    show.wait_gone("选题")
    show.key("Escape")
    show.wait_gone("选组")

    show.click("round.风险题")
    show.wait_screen("风险题")
    show.click("risk.10分.1")
    show.wait_screen("试题")
    mark = buzzers.mark()
    show.key("z")
    wait_buzz_window(buzzers, mark)
    mark = buzzers.mark()
    buzzers.send("press 14")
    wait_winner(show, buzzers, mark, 4, "risk round", fault="venue-winner-missing")
    show.key("minus")
    show.verify("risk round: - for contestant 4", [(4, -10)])
    show.key("Escape")
    show.wait_gone("试题")
    show.key("Escape")
    show.wait_gone("风险题")
    show.key("Escape")
    show.wait_gone("题目类型选择")


def all_answer(show, keypads):
    """共答题 on the keypads: two right answers, one wrong, one missing; "D" judges."""
    show.menu("环节", "题目类型选择")
    show.click("round.共答题")
    show.wait_screen("选题")
    show.click_tile(1)
    show.wait_screen("试题")
    show.key("j")
    time.sleep(0.5)
    for command in ("keypad answer 11 C", "keypad answer 12 C", "keypad answer 13 A", "keypad answer 19 C"):
        keypads.send(command)
    wait_until("the answers sent", lambda: len(keypads.matching("sent answer")) == 4, 5)
    # Nothing answers a keypad's answer: a moment for the stage to take them.
    time.sleep(1.0 * slowness())
    show.shot("all-answer-collected")
    show.key("d")
    # Question 1's answer is C: groups 1, 2 and the added group 9 (keypad 19) score.
    show.verify("all-answer round", [(1, 10), (2, 10), (9, 10)])
    show.shot("all-answer-judged")
    show.key("Escape")
    show.wait_gone("试题")
    show.key("Escape")
    show.wait_gone("选题")
    show.key("Escape")
    show.wait_gone("题目类型选择")


def judged_round(show, judges):
    """评分: group 1's performance scored by five network keypads; "平均分" stores it."""
    show.menu("评分", UNTITLED)
    show.hover("judging.band")
    show.click("judging.group1")
    show.hover("judging.band")
    show.click("judging.评分")
    for keypad, score in ((101, "9.5"), (102, "9"), (103, "8.5"), (104, "8"), (105, "7")):
        judges.send("udp judge %d %s" % (keypad, score))
    wait_until("the judges' scores sent", lambda: len(judges.matching("sent udp judge")) == 5, 5)
    # Nothing answers a datagram: a moment for the stage to take them.
    time.sleep(1.0 * slowness())
    show.shot("judges-scored")
    show.hover("judging.band")
    show.click("judging.平均分")
    # One highest and one lowest dropped: (9 + 8.5 + 8) / 3.
    show.verify("judged round", [(1, 8.5)])
    show.shot("judged-average")
    show.key("Escape")
    show.wait_gone(UNTITLED)


def voting_round(show, voters, phones_url):
    """表决: six audience keypads and four phones vote on item 1, then "停止" stores it."""
    show.menu("表决", UNTITLED)
    show.hover("vote.band")
    show.click("vote.开始")
    wait_until("the item open on the venue API", lambda: ((show.api_state() or {}).get("vote") or {}).get("open"), 10)
    for k, letters in ((1, "A"), (2, "A"), (3, "B"), (4, "C"), (5, "A"), (6, "B")):
        voters.send("keypad answer %d %s" % (k, letters))
    phones = subprocess.run(
        [show.tool("handsim"), "--mode", "phones", "--count", "4", "--parallel", "2", "--url", phones_url],
        capture_output=True,
        env=show.env,
        timeout=300,
    )
    out = phones.stdout.decode("utf-8", "replace")
    if phones.returncode != 0 or "accepted 4" not in out:
        raise Failed("phones: %s%s" % (out, phones.stderr.decode("utf-8", "replace")))
    # Phone i takes option i: A, B, C, A.
    want = {"A": 5, "B": 3, "C": 2}

    seen = {}

    def counted():
        vote = (show.api_state() or {}).get("vote") or {}
        seen["vote"] = vote
        # Counts are keyed by the option as the item names it ("A.赞成").
        counts = {k[:1]: v for k, v in (vote.get("counts") or {}).items() if v}
        return vote if counts == want and vote.get("ballots") == 10 else None

    try:
        vote = wait_until("the ballots of keypads and phones counted %s on the venue API" % want, counted, 10)
    except Failed as e:
        raise Failed("%s: /api/state has %s" % (e, seen.get("vote")))
    show.shot("vote-open")
    # Backspace stops the vote ("停止") and stores the ballots: the
    # keypads' through the item's tally, the phones' in their own table.
    keypads_want, phones_want = {"A": 3, "B": 2, "C": 1}, {"A": 2, "B": 1, "C": 1}
    tally, phones = {}, {}

    def stored():
        for line in show.admin("vote", "tally", show.home, "观众表决", 1).splitlines():
            option, _, count = line.partition("\t")
            tally[option[:1]] = int(count or 0)
        con = sqlite3.connect("file:%s?mode=ro" % show.database(), uri=True, timeout=5)
        try:
            phones.clear()
            phones.update(
                con.execute(
                    "SELECT ballot, COUNT(*) FROM qs_phone_ballots WHERE round = '观众表决' AND item = 1 GROUP BY ballot"
                ).fetchall()
            )
        finally:
            con.close()
        return {k: v for k, v in tally.items() if v} == keypads_want and phones == phones_want

    show.key("BackSpace")
    try:
        wait_until("the ballots stored", stored, 5)
    except Failed as e:
        path = show.shot("vote-stopped")
        raise Failed("%s: the keypads' tally says %s, the phones' %s (picture %s)" % (e, tally, phones, path))
    show.shot("vote-stopped")
    show.verify("voting round", [])
    show.key("Escape")
    show.wait_gone(UNTITLED)
    return vote


def scoreboard_ranking_awards(show):
    show.menu("分数", "记分")
    show.shot("scoreboard")
    show.key("Escape")
    show.wait_gone("记分")
    show.verify("scoreboard", [])
    show.menu("排名", "团体分排名")
    show.shot("ranking")
    show.key("Escape")
    show.wait_gone("团体分排名")
    show.verify("ranking", [])
    show.menu("颁奖", "颁奖")
    show.shot("awards")
    # A shows the first prize's winners.
    show.key("a")
    show.wait_screen("发奖")
    show.shot("first-prize")
    show.key("Escape")
    show.wait_gone("发奖")
    show.key("Escape")
    show.wait_gone("颁奖")
    # Awards follow the ranking: the first prize to the highest total.
    awards = [l.split("\t") for l in show.admin("awards", show.home).splitlines() if l.strip()]
    ranking = [l.split("\t") for l in show.admin("score", "ranking", show.home).splitlines() if l.strip()]
    if not awards or not ranking or awards[0][2] != ranking[0][0]:
        raise Failed("the first prize does not go to the top of the ranking: %s / %s" % (awards[:2], ranking[:2]))
    show.verify("awards", [])


def exports(show):
    results = os.path.join(show.work, "results.xlsx")
    show.admin("results", "export", show.home, "--all", results)
    scores = os.path.join(show.work, "scores.xlsx")
    show.admin("score", "export", show.home, scores)
    for f in (results, scores):
        if not zipfile.is_zipfile(f):
            raise Failed("the export %s is no workbook" % f)
    show.verify("exports", [])


def contest_dump(show):
    con = sqlite3.connect("file:%s?mode=ro" % show.database(), uri=True, timeout=5)
    try:
        return list(con.iterdump())
    finally:
        con.close()


def tour_leaves_contest(show):
    """The tour renders every screen of the contest and changes none of it."""
    before = contest_dump(show)
    out = os.path.join(show.work, "tour")
    p = subprocess.run(
        [show.tool("quizstage"), "--tour", out, "--home", show.home],
        capture_output=True,
        env=dict(show.env, QT_QPA_PLATFORM="offscreen"),
        timeout=900,
    )
    with open(os.path.join(show.logs, "tour.log"), "wb") as log:
        log.write(p.stdout + p.stderr)
    if p.returncode != 0:
        raise Failed("quizstage --tour: exit %d (%s)" % (p.returncode, os.path.join(show.logs, "tour.log")))
    after = contest_dump(show)
    changed = sorted(set(after) - set(before))
    if changed:
        show.log("the tour changed %d rows, e.g. %s" % (len(changed), changed[:3]))
    show.known("tour-changes-contest", not changed and len(before) == len(after), "quizstage --tour")
    # Whatever it did, the totals and the journal still agree.
    show.verify("tour", [(e["group"], e["amount"]) for e in show.journal()[show.journal_seen :]])


def menu_as_shipped(show):
    """The README's click on the demo's main menu opens "环节"."""
    show.hover("menu.band")
    show.shot("main-menu")
    show.click("menu.readme.环节")
    try:
        show.wait_screen("题目类型选择", 5)
        opened = True
    except Failed:
        opened = False
    show.known("menu-wider-than-stage", opened, "the README's click on 环节")
    show.key("Escape")
    show.wait_gone("题目类型选择")


def fit_main_menu(show):
    """Three entries the show does not use leave the main menu, so that its row fits the stage."""
    show.admin("layout", "set", show.home, "计时", 0)
    show.admin("layout", "set", show.home, "抽签", 0)
    con = sqlite3.connect(show.database(), timeout=5)
    try:
        with con:
            con.execute("UPDATE JMGL SET ynuse = 0 WHERE lx = '菜单' AND mc = '宣传片'")
    finally:
        con.close()


def play(show):
    show.start_display()
    prepare(show)
    show.verify("prepare", [], check_fault="added-contestant-no-final-row")

    # Wired buzzers on COM3.
    buzzers = Handsim(show, "buzzers", ["--home", show.home, "--port", "COM3", "--model", "KTB-50型抢答器"])
    show.start_stage("demo menu")
    show.shot("title")
    show.verify("stage started", [])
    menu_as_shipped(show)
    show.stop_stage()
    fit_main_menu(show)
    show.start_stage("wired")
    board_question(show, buzzers, stray=show.case == "unplugged")
    group_and_risk(show, buzzers)
    show.stop_stage()
    buzzers.stop()

    # Keypads on the same port.
    show.admin("ini", "set", show.home, "QDQ", "QDQ_XH", "KTB-35型抢答器")
    keypads = Handsim(show, "keypads", ["--home", show.home, "--port", "COM3", "--mode", "keypad"])
    show.start_stage("keypads")
    all_answer(show, keypads)
    show.stop_stage()
    keypads.stop()

    # The judges' network keypads.
    show.admin("ini", "set", show.home, "QDQ", "QDQ_XH", "KTB-60A")
    judges = Handsim(show, "judges", ["--home", show.home])
    show.start_stage("judges")
    judged_round(show, judges)
    show.stop_stage()
    judges.stop()

    # The audience's keypads on two receivers, and phones.
    show.admin("ini", "set", show.home, "QDQ", "QDQ_XH", "KTB-70表决器")
    show.admin("ini", "set", show.home, "TP", "TPQ_Com", "COM5,COM6")
    voters = Handsim(show, "voters", ["--home", show.home, "--port", "COM5,COM6", "--mode", "keypad"])
    show.start_stage("vote")
    voting_round(show, voters, "http://127.0.0.1:%d/vote" % show.web_port)
    scoreboard_ranking_awards(show)
    show.stop_stage()
    voters.stop()
    exports(show)
    if show.case == "plain":
        tour_leaves_contest(show)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built program folder (quizstage, quizstage-admin, handsim)")
    parser.add_argument("--case", default="plain", choices=["plain", "unplugged"])
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()

    missing = [t for t in ("Xvfb", "xdotool", "import") if not shutil.which(t)]
    if missing:
        print("skipped: the whole show needs %s (scripts/deps.txt: xvfb, xdotool, imagemagick)" % ", ".join(missing))
        return SKIP
    for t in ("quizstage", "quizstage-admin", "handsim"):
        if not os.access(os.path.join(args.program, t), os.X_OK):
            print("FAIL: %s is not built in %s" % (t, args.program))
            return 1

    show = Show(os.path.abspath(args.program), args.case, args.keep)
    passed = False
    try:
        play(show)
        passed = True
    except Failed as e:
        print("FAIL: %s" % e)
    except Exception as e:  # a fault of the test itself, reported the same way
        import traceback

        traceback.print_exc()
        print("FAIL: %r" % e)
    finally:
        if not passed and show.display:
            try:
                print("picture at the failure: %s" % show.shot("failure"))
            except Exception:
                pass
    fixed = {f: w for f, w in show.known_fixed.items() if f not in show.known_seen}
    for fault, where in fixed.items():
        print("FIXED? the expected fault %s (%s) did not show at %s: remove its expectation" % (fault, KNOWN_FAULTS[fault], where))
    if fixed:
        passed = False
    print("steps passed: %s" % "; ".join(show.passed_steps))
    for fault, where in show.known_seen.items():
        print("expected fault: %s (%s), first at %s" % (fault, KNOWN_FAULTS[fault], where))
    print("%s: %s case in %.1f s" % ("passed" if passed else "FAILED", args.case, time.monotonic() - show.started))
    if not passed:
        print("logs and pictures: %s" % show.work)
    show.cleanup(passed)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
