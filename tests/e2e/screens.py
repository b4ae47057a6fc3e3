"""The screens of a run as the end-to-end tests know them: the texts that
tell one screen from another, the colours they are drawn in, and one way to
reach a given screen and to finish a run from it.

Any screen is reached with `run.answer_until(<its text>)` (the dice, or the
first choice, answer everything before it); the helpers here are the steps
that several test files take the same way."""

import os
import re

# --- texts that mark a screen --------------------------------------------------
TITLE_HEAD = "VORTEL Character Generator" + " " * 19
TITLE_TAIL = "Version 1.3 %s ( 11 Feb 2002)"  # % the build word
CONTINUE = "Press enter/return key to continue."
KEYS_PAGE = "blue highlight bar"  # the second title page
EDITION = " Select which Career/Skill Database"
GENDER = "Select your gender"
CATEGORY = "Select your homeworld's category"
ATTRIBUTE_METHOD = "Select how to generate character attributes"
TERM_METHOD = " Select how to generate term lengths"
FINISH = "Press 'q' or 'e' to finish term"
SURE = "Are You Sure You Are Done [Y/N]"
QUESTION = "What do you wish to do"
TABLE = "Branch and Career Available Table"
SPECIALTY_MARK = "specialty from this list of"
SPECIALTY = re.compile(r"^Select a (Primary |Related |Unrelated |)specialty from this list of \d+ choices$")
COLONY = "Press enter/return key to accept colony"
COLONY_BROWSER = "Use up/down arrow keys to cycle colonies"
NO_COLONY = "to see every colony"
NATION = "Press enter/return to confirm/accept"
PLAYER = "Player's Name"
CHARACTER = "Character's Name"
NOTICE = "WHEN YOU ARE DONE LOOKING AT THE NEXT SCREEN PRESS ANY KEY!"
VIEW = "to view the character."
SHEET_MARK = "VORTEL CHARACTER DATA"
CLOSING = "The program is done."

# --- colours -------------------------------------------------------------------
BLUE = 4  # the terminal's colour number of the bar's and the fields' background
MENU_COLUMNS = range(6, 54)  # 0-based columns 7..54 of the 48-wide menu bar


# --- menus -----------------------------------------------------------------------
def down_enter(run, item):
    """Pick line `item` of a highlight-bar menu (the bar starts on line 1)."""
    run.keys(*(["Down"] * (item - 1) + ["Enter"]))


def pick(run, question, item, stays=False):
    """Answer a menu; unless its screen `stays` (the entry paths write below
    their menu), wait for the question to go."""
    run.wait_for(question)
    down_enter(run, item)
    if not stays:
        run.wait_gone(question)


def bar_rows(run, rows=(4, 5)):
    """Which of the menu rows (1-based) show the blue bar right now."""
    cells = run.cells()
    return [r for r in rows if all(cells[r - 1][c].bg == BLUE for c in MENU_COLUMNS)]


def wait_bar(run, row):
    run.wait_until(lambda: bar_rows(run) == [row], "the bar on row %d" % row)


def type_text(run, text):
    """Literal text; a leading minus goes as its own key, since tmux would
    take it for an option of send-keys."""
    if text.startswith("-"):
        run.keys("-")
        text = text[1:]
    if text:
        run.type(text)


# --- steps -----------------------------------------------------------------------
def to_edition_menu(run):
    """Pass the two title pages and wait for the edition menu."""
    run.wait_for(CONTINUE)
    run.keys("Enter")
    run.wait_for(KEYS_PAGE)
    run.keys("Enter")
    run.wait_for(EDITION.strip())


def to_player_name(run):
    """Answer every question up to the player's name field; returns a
    function reading the field's text (what stands after the bracket)."""
    run.answer_until(PLAYER)
    rows = run.wait_for(PLAYER)
    row = next(i for i, t in enumerate(rows) if PLAYER in t)

    def field():
        text = run.screen()[row]
        return text[text.index("[") + 1:] if "[" in text else ""
    return field


def finish_spending(run):
    """'q' on a spending screen and yes to the question."""
    run.keys("q")
    run.wait_for(SURE)
    run.keys("y")


def saved_lines(run):
    """The lines of the saved file (each ended by CR LF) and its bytes."""
    with open(os.path.join(run.cwd, "VRTLCHAR.TXT"), "rb") as f:
        data = f.read()
    text = data.decode("cp437")
    assert text.endswith("\r\n"), "the file ends with a line end"
    return text.split("\r\n")[:-1], data


def close_run(test, run):
    """Whatever is still asked up to the notice, then the sheet and the
    closing page; the run ends with 0."""
    run.answer_until(NOTICE)
    run.keys("Enter")
    run.wait_for(SHEET_MARK)
    run.keys("x")
    run.wait_for(CLOSING)
    run.keys("Enter")
    test.assertEqual(run.wait_exit(), 0, run.stderr())


def finish_run(test, run):
    """The run closed as close_run closes it; its saved page's 66 lines are
    returned."""
    close_run(test, run)
    lines, _ = saved_lines(run)
    test.assertEqual(len(lines), 66)
    return lines


# --- the terminal given back --------------------------------------------------------
def assert_terminal_back(test, run):
    rows = run.wait_for("vortelgen-e2e: exited")
    text = "\n".join(rows)
    test.assertIn("vortelgen-e2e: starting", text, "main screen not restored\n" + run.dump())
    test.assertNotIn(TITLE_HEAD.strip(), text, "program screen left behind\n" + run.dump())
    test.assertEqual(run.flag("alternate_on"), "0")
    test.assertEqual(run.flag("cursor_flag"), "1", "cursor left hidden")
    before, after = run.stty()
    test.assertEqual(before, after, "terminal modes not restored")


def program_pids(shell_pid):
    """The processes the run's shell has started."""
    path = "/proc/%d/task/%d/children" % (shell_pid, shell_pid)
    with open(path) as f:
        return [int(p) for p in f.read().split()]
