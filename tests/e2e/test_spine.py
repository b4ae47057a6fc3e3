"""The spine of a run on the real binaries: title pages, edition menu,
notice, sheet display, closing page, and the terminal given back."""

import os
import signal
import unittest

import harness
from screens import (CLOSING, CONTINUE, EDITION, MENU_COLUMNS, NOTICE, TITLE_HEAD, TITLE_TAIL,
                     assert_terminal_back, program_pids, to_edition_menu, wait_bar)

VARIANTS = [(build, rows) for build in ("fast", "slow") for rows in (25, 50)]


class SpineRun(unittest.TestCase):

    def test_whole_run_on_both_builds_and_sizes(self):
        for build, rows in VARIANTS:
            with self.subTest(build=build, rows=rows), \
                    harness.Run(args=["--seed", "11"], rows=rows, build=build) as r:
                word = build.upper()
                screen = r.wait_for(CONTINUE)
                self.assertEqual(screen[0], TITLE_HEAD + TITLE_TAIL % word)
                self.assertEqual(r.flag("alternate_on"), "1")
                r.keys("Enter")
                r.wait_for("blue highlight bar")
                r.keys("Enter")
                r.wait_for(EDITION.strip())
                wait_bar(r, 4)
                r.keys("Down")
                wait_bar(r, 5)
                r.keys("Down")      # past the last choice: back to the first
                wait_bar(r, 4)
                r.keys("Up")        # before the first: to the last
                wait_bar(r, 5)
                r.keys("Up")
                wait_bar(r, 4)
                r.keys("Enter")
                r.answer_until(NOTICE)
                # The prompt is the last line the page writes: wait for it.
                screen = r.wait_for("Press enter/return key to view the character.")
                self.assertEqual(screen[0], TITLE_HEAD + TITLE_TAIL % word)
                self.assertIn(NOTICE, screen)
                r.keys("Enter")
                r.wait_gone(NOTICE)
                r.wait_for("CHARACTER DATA")
                # The sheet display waits for any key; nothing is saved yet
                # and the closing page is not up.
                self.assertNotIn(CLOSING, r.text())
                self.assertNotIn("too small", r.text())
                self.assertEqual(len(r.screen()), rows)
                out = os.path.join(r.cwd, "VRTLCHAR.TXT")
                self.assertFalse(os.path.exists(out))
                r.keys("x")
                screen = r.wait_for("Press enter/return key to exit program.")
                self.assertEqual(screen[0], TITLE_HEAD + TITLE_TAIL % word)
                self.assertIn(CLOSING, screen)
                r.keys("Enter")
                self.assertEqual(r.wait_exit(), 0, r.stderr())
                assert_terminal_back(self, r)
                self.assertEqual(r.stderr(), "")
                with open(out, encoding="ascii", errors="replace") as f:
                    self.assertEqual(len(f.read().splitlines()), 66)

    def test_escape_and_letters_do_not_move_the_bar(self):
        with harness.Run(rows=25) as r:
            to_edition_menu(r)
            wait_bar(r, 4)
            # Keys the menu ignores, then one Down: the bar must end on row 5,
            # so none of them was taken for an arrow or for Enter.
            r.keys("Escape", "q", "Home", "F1", "Down")
            wait_bar(r, 5)
            self.assertIn(EDITION.strip(), r.text())


class FieldKeys(unittest.TestCase):

    def test_arrows_type_nothing_and_escape_clears_a_field(self):
        with harness.Run(args=["--seed", "4"], rows=25) as r:
            r.answer_until("Player's Name")
            rows = r.wait_for("Player's Name")
            row = next(i for i, t in enumerate(rows) if "Player's Name" in t)

            def field():
                text = r.screen()[row]
                return text[text.index("[") + 1:] if "[" in text else ""
            r.type("Ann")
            r.wait_until(lambda: field().startswith("Ann"), "Ann in the field")
            # Extended keys type nothing; the next letter lands right after "Ann".
            r.keys("Up", "Left", "Home", "F1", "Delete")
            r.type("x")
            r.wait_until(lambda: field().startswith("Annx"), "Annx in the field")
            r.keys("BSpace")
            r.wait_until(lambda: field().startswith("Ann") and not field().startswith("Annx"),
                         "Backspace to take the x")
            r.keys("Escape")
            r.wait_until(lambda: not field().strip(" ]_"), "Escape to clear the field")
            r.type("Bo")
            r.wait_until(lambda: field().startswith("Bo"), "Bo in the field")
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)


class Interrupts(unittest.TestCase):

    def test_ctrl_c_at_the_menu(self):
        for rows in (25, 50):
            with self.subTest(rows=rows), harness.Run(rows=rows) as r:
                to_edition_menu(r)
                r.keys("C-c")
                self.assertEqual(r.wait_exit(), 130)
                assert_terminal_back(self, r)
                self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))

    def test_ctrl_c_at_the_sheet_saves_nothing(self):
        with harness.Run(args=["--seed", "3"], rows=50) as r:
            to_edition_menu(r)
            r.keys("Enter")
            r.answer_until(NOTICE)
            r.keys("Enter")
            r.wait_gone(NOTICE)
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)
            assert_terminal_back(self, r)
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))

    def test_signals_from_outside(self):
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143),
                            (signal.SIGHUP, 129)):
            with self.subTest(signal=sig.name), harness.Run(rows=25) as r:
                r.wait_for(CONTINUE)
                shell = int(r.flag("pane_pid"))
                children = program_pids(shell)
                self.assertEqual(len(children), 1, children)
                os.kill(children[0], sig)
                self.assertEqual(r.wait_exit(), status)
                assert_terminal_back(self, r)


def whole_first_page(rows):
    return (rows[0].startswith(TITLE_HEAD) and
            rows[2].startswith("This character generator") and
            CONTINUE in rows[23])


class Terminals(unittest.TestCase):

    def test_too_small_then_enlarged(self):
        with harness.Run(rows=20, cols=70) as r:
            screen = r.wait_for("too small")
            text = " ".join(screen)
            self.assertIn("80 columns and 25 rows", text)
            r.resize(80, 25)
            r.wait_until(lambda: whole_first_page(r.screen()), "the whole first page")
            self.assertNotIn("too small", r.text())
            # Shrinking again brings the notice back at once.
            r.resize(80, 24)
            r.wait_for("too small")
            r.resize(80, 25)
            r.wait_until(lambda: whole_first_page(r.screen()), "the whole first page")

    def test_sheet_fits_a_25_row_terminal_without_notice(self):
        with harness.Run(rows=25) as r:
            to_edition_menu(r)
            r.keys("Enter")
            r.answer_until(NOTICE)
            r.keys("Enter")
            r.wait_gone(NOTICE)
            self.assertNotIn("too small", r.text())
            r.keys("x")
            r.wait_for(CLOSING)

    def test_keys_still_work_after_a_resize(self):
        # A resize at a menu and at the sheet display redraws the screen and
        # the next key is still read.
        with harness.Run(rows=25) as r:
            to_edition_menu(r)
            r.resize(80, 30)
            r.wait_for(EDITION.strip())
            r.keys("Enter")
            r.answer_until(NOTICE)
            r.keys("Enter")
            r.wait_gone(NOTICE)
            r.resize(80, 50)
            r.wait_for("VORTEL CHARACTER DATA")
            r.keys("x")
            r.wait_for(CLOSING)
            r.keys("Enter")
            self.assertEqual(r.wait_exit(), 0)
            with open(os.path.join(r.cwd, "VRTLCHAR.TXT"), "rb") as f:
                self.assertEqual(f.read().count(b"\r\n"), 66)

    def test_no_color_shows_the_bar_in_reverse(self):
        with harness.Run(rows=25, env={"NO_COLOR": "1"}) as r:
            to_edition_menu(r)

            def reverse_rows():
                cells = r.cells()
                return [row for row in (4, 5)
                        if all(cells[row - 1][c].reverse for c in MENU_COLUMNS)]
            r.wait_until(lambda: reverse_rows() == [4], "a reverse bar on row 4")
            cells = r.cells()
            colours = {(c.fg, c.bg) for row in cells for c in row}
            self.assertEqual(colours, {(None, None)}, "colours with NO_COLOR set")
            r.keys("Down")
            r.wait_until(lambda: reverse_rows() == [5], "a reverse bar on row 5")
            self.assertTrue(r.screen()[3].startswith("      Basic Rules ( RPG's"))

    def test_box_characters_by_locale(self):
        # The skill-point screen is framed with double lines.
        for locale, corner, line in (("C.UTF-8", "\u2554", "\u2550"), ("C", "+", "-")):
            with self.subTest(locale=locale), \
                    harness.Run(args=["--seed", "5"], rows=25,
                                env={"LC_ALL": locale}) as r:
                r.answer_until("to finish term")
                rows = r.wait_for("to finish term")
                self.assertTrue(rows[0].startswith(corner + line * 10), rows[0])
                if locale == "C":
                    self.assertTrue(all(ord(ch) < 128 for row in rows for ch in row),
                                    r.dump())
                r.keys("C-c")
                self.assertEqual(r.wait_exit(), 130)

    def test_eight_colour_terminal_uses_bold_for_bright(self):
        with harness.Run(rows=25, term="screen") as r:
            r.wait_for(CONTINUE)
            title = r.cells()[0]
            # Yellow (bright brown) title: brown foreground made bright by bold.
            self.assertTrue(title[0].bold, title[0])
            self.assertIn(title[0].fg, (3, 11))
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)

    def test_unknown_or_missing_terminal_type(self):
        for label, kwargs, named in (
                ("unknown", {"env": {"TERM": "no-such-terminal-xyz"}}, "no-such-terminal-xyz"),
                ("unset", {"unset": ["TERM"]}, "TERM is not set")):
            with self.subTest(label), harness.Run(rows=25, **kwargs) as r:
                self.assertEqual(r.wait_exit(), 1)
                err = r.stderr().splitlines()
                self.assertEqual(len(err), 1, err)
                self.assertTrue(err[0].startswith("vortelgen-fast: cannot drive the terminal"), err)
                self.assertIn(named, err[0])
                before, after = r.stty()
                self.assertEqual(before, after)


class Seeds(unittest.TestCase):

    def saved_page(self, seed):
        with harness.Run(args=["--seed", str(seed)], rows=25) as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            with open(os.path.join(r.cwd, "VRTLCHAR.TXT"), "rb") as f:
                return f.read()

    def test_same_seed_and_keys_make_the_same_character(self):
        first = self.saved_page(9)
        self.assertEqual(len(first.splitlines()), 66)
        self.assertEqual(self.saved_page(9), first)
        # A different seed makes a different character (the dice are used).
        self.assertNotEqual(self.saved_page(10), first)


class NothingLeftBehind(unittest.TestCase):

    def test_a_run_takes_its_folder_and_its_tmux_socket_away(self):
        with harness.Run(rows=25) as r:
            r.wait_for(CONTINUE)
            socket, folder = r.socket, r.cwd
            self.assertTrue(os.path.exists(socket))
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)
        self.assertFalse(os.path.exists(socket))
        self.assertFalse(os.path.exists(folder))


if __name__ == "__main__":
    harness.main()
