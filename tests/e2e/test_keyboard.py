"""Keyboard input on the real binary: characters whose bytes arrive apart,
bytes that decode to nothing, Ctrl-J, keys the code page lacks, and keys
pressed while the screen is hidden by the size notice."""

import unittest

import harness
from screens import EDITION, to_edition_menu, to_player_name, wait_bar


def ann_in_name_field(run):
    """Reach the player's name field and type "Ann"; returns the function
    reading the field and the bells rung so far."""
    field = to_player_name(run)
    run.type("Ann")
    run.wait_until(lambda: field().startswith("Ann_"), "Ann in the field")
    return field, run.bells()


def type_b_after_ann(run, field):
    """The field still takes keys, right after "Ann"."""
    run.type("b")
    run.wait_until(lambda: field().startswith("Annb_"), "b after Ann")


def break_off(test, run):
    run.keys("C-c")
    test.assertEqual(run.wait_exit(), 130)


class SplitAndUndecodableBytes(unittest.TestCase):

    def test_a_character_sent_in_two_writes_is_one_key(self):
        # e acute is C3 A9 in UTF-8; the two bytes come in separate writes.
        # The field refuses it (it is outside the typed set) with one bell,
        # and the run goes on.
        with harness.Run(args=["--seed", "4"], rows=25,
                         env={"LC_ALL": "C.UTF-8"}) as r:
            field, bells = ann_in_name_field(r)
            r.send_hex("c3")
            r.send_hex("a9")
            r.wait_bells(bells + 1)
            type_b_after_ann(r, field)
            self.assertEqual(r.bells(), bells + 1, "the character rang more than once")
            break_off(self, r)

    def test_bytes_the_locale_cannot_decode_ring_in_a_field(self):
        # Under LC_ALL=C neither byte of a UTF-8 e acute is a character; a
        # lone FF (a terminal sending Alt as the meta bit) is none either.
        with harness.Run(args=["--seed", "4"], rows=25, env={"LC_ALL": "C"}) as r:
            field, bells = ann_in_name_field(r)
            # (Bells rung at the same moment show as one, so one byte a time.)
            for i, byte in enumerate(["c3", "a9", "ff"]):
                r.send_hex(byte)
                r.wait_bells(bells + i + 1)
            type_b_after_ann(r, field)
            r.keys("Enter")
            r.type("Zed")
            r.wait_until(lambda: any(t.startswith("Character's Name") and "[Zed_" in t
                                     for t in r.screen()), "Zed as the character's name")
            self.assertFalse(r.exited(), "the run ended\n" + r.dump())
            break_off(self, r)

    def test_stray_bytes_at_a_menu_do_nothing(self):
        with harness.Run(rows=25, env={"LC_ALL": "C.UTF-8"}) as r:
            to_edition_menu(r)
            wait_bar(r, 4)
            r.send_hex("ff")
            r.send_hex("c3")
            r.send_hex("a9")
            r.send_hex("e2", "82")
            r.send_hex("ac")
            r.keys("Down")
            wait_bar(r, 5)
            self.assertIn(EDITION.strip(), r.text())
            break_off(self, r)


class CtrlJ(unittest.TestCase):

    def test_ctrl_j_is_not_enter(self):
        with harness.Run(args=["--seed", "4"], rows=25) as r:
            # Title page: Ctrl-J then Enter passes one page, not two.
            r.wait_for("Press enter/return key to continue.")
            r.keys("C-j", "Enter")
            r.wait_for("blue highlight bar")
            r.keys("Enter")
            r.wait_for(EDITION.strip())
            # Menu: Ctrl-J chooses nothing; the bar moves on Down after it.
            wait_bar(r, 4)
            r.keys("C-j", "Down")
            wait_bar(r, 5)
            self.assertIn(EDITION.strip(), r.text())
            r.keys("Up", "Enter")
            r.wait_gone(EDITION.strip())
            # Field: Ctrl-J rings the bell and leaves the field.
            field, bells = ann_in_name_field(r)
            r.keys("C-j")
            r.wait_bells(bells + 1)
            type_b_after_ann(r, field)
            self.assertIn("Player's Name", r.text())
            break_off(self, r)


class RefusedCharacters(unittest.TestCase):

    def test_every_refused_character_rings_the_bell(self):
        with harness.Run(args=["--seed", "4"], rows=25,
                         env={"LC_ALL": "C.UTF-8"}) as r:
            field, _ = ann_in_name_field(r)
            for text in ["\u20ac", "\u00e9", "~", "\u4e00"]:
                bells = r.bells()
                r.type(text)
                r.wait_bells(bells + 1)
            type_b_after_ann(r, field)
            break_off(self, r)


class HiddenScreen(unittest.TestCase):

    def test_keys_do_nothing_while_the_screen_is_too_small(self):
        with harness.Run(rows=25) as r:
            to_edition_menu(r)
            wait_bar(r, 4)
            r.resize(40, 10)
            r.wait_for("40 columns")
            r.keys("Down", "Down", "Enter")
            # The next size is shown once those keys have been read.
            r.resize(41, 10)
            r.wait_for("41 columns")
            r.resize(80, 25)
            r.wait_gone("too small")
            wait_bar(r, 4)
            self.assertIn(EDITION.strip(), r.text())
            # Keys act again once the screen is back.
            r.keys("Down")
            wait_bar(r, 5)
            # Ctrl-C still ends the run while the screen is hidden.
            r.resize(40, 10)
            r.wait_for("40 columns")
            break_off(self, r)


if __name__ == "__main__":
    harness.main()
