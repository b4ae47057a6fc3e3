"""Driving a whole run of the generator through its questions, and reading
the saved page back, for the end-to-end tests of the body, attributes,
term lengths, sheet and filing."""

import re
import time

import harness
from screens import (CHARACTER, COLONY, FINISH, NATION, NO_COLONY, NOTICE, PLAYER, QUESTION,
                     SHEET_MARK, SPECIALTY_MARK, SURE, TABLE, down_enter)


def _changed(run, before):
    return run.text() != before


# The screens after the term lengths belong to the careers, nationality,
# names and languages steps: each is answered with its simplest answer.
class _Careers:
    def __init__(self, player, name, after_term):
        self.player, self.name = player, name
        self.after_term = list(after_term)
        self.tables = 0
        self.typed_player = False

    def next_step(self, run):
        # Lines: 1 go on, 2 done, 3 switch; the last answer repeats.
        item = self.after_term.pop(0) if len(self.after_term) > 1 else self.after_term[0]
        down_enter(run, item)

    def career_table(self, run):
        # The first career of the table, and the second one after a switch
        # (the same career again would be asked for again).
        self.tables += 1
        down_enter(run, 1 if self.tables == 1 else 2)

    def answers(self):
        return [
            (SURE, lambda r: r.type("y")),
            (FINISH, lambda r: r.type("q")),
            (TABLE, self.career_table),
            (SPECIALTY_MARK, lambda r: r.keys("Enter")),
            (QUESTION, self.next_step),
            (COLONY, lambda r: r.keys("Enter")),
            (NATION, lambda r: r.keys("Enter")),
            (NO_COLONY, lambda r: r.keys("Enter")),
            (CHARACTER, lambda r: (r.type(self.name), r.keys("Enter"))),
            (PLAYER, lambda r: (r.type(self.player), r.keys("Enter"))),
        ]


def through_careers(run, player="Dee Hart", name="Mara Quillon", after_term=(2,),
                    deadline_s=300):
    """From the end of the term lengths to the notice before the sheet.
    `after_term` are the lines chosen on the menus after the terms."""
    deadline = time.monotonic() + deadline_s
    plan = _Careers(player, name, after_term)
    answers = plan.answers()
    while True:
        screen = run.settled_text()
        if NOTICE in screen:
            return
        if time.monotonic() > deadline:
            raise harness.HarnessError("never reached the notice\n" + run.dump())
        for mark, act in answers:
            if mark not in screen:
                continue
            if mark == CHARACTER and not plan.typed_player:
                continue  # the player's name is asked first
            if mark == PLAYER:
                if plan.typed_player:
                    continue
                plan.typed_player = True
            act(run)
            break
        else:
            # Not a screen we know (yet): wait for it to change by itself.
            run.wait_until(lambda: _changed(run, screen), "a known screen", timeout=30)
            continue
        if mark == PLAYER:
            run.wait_until(lambda: player in run.text(), "the player's name")
            continue
        run.wait_until(lambda: _changed(run, screen), "the screen to change after " + mark)


def view_and_file(run):
    """Notice, sheet display, then any key: the page is filed."""
    run.wait_for(NOTICE)
    run.keys("Enter")
    shown = run.wait_for(SHEET_MARK)
    # Give the sheet its whole first page before reading it.
    run.wait_until(lambda: "Strike Damage" in run.text(), "the sheet's block")
    shown = run.screen()
    run.type("x")
    return shown


def today_texts(before, after):
    """The sheet's date as it may read for a run between two times."""
    out = set()
    for t in (before, after):
        lt = time.localtime(t)
        out.add("%d-%d-%d" % (lt.tm_mon, lt.tm_mday, lt.tm_year))
    return out


PLACEHOLDERS = {
    "{looks}": "(Unattractive|Plain|Good-Looking|Attractive|Sensational)",
    "{sense}": "(Poor|Average|Excellent|Exceptional)",
    "{d6}": "[1-6]",
}


def line_pattern(expected):
    """An expected line as a regular expression: the placeholders stand for
    what the dice decide; everything else must match exactly."""
    out = ""
    rest = expected
    while rest:
        m = re.search(r"\{[a-z0-9]+\}", rest)
        if not m:
            out += re.escape(rest)
            break
        out += re.escape(rest[:m.start()]) + PLACEHOLDERS[m.group(0)]
        rest = rest[m.end():]
    return re.compile(out + r"\Z")
