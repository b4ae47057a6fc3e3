"""Faults found by using the real program the way players do."""

import unittest

import harness
from screens import to_player_name


class EscapeBursts(unittest.TestCase):

    def test_alt_letters_and_unknown_key_sequences_leave_a_field_alone(self):
        # An Alt-letter arrives as Escape and the letter, a key the terminal
        # description does not know as Escape and a control sequence; both
        # come in one burst and are one key, not an Escape that clears the
        # field followed by characters that are typed into it.
        bursts = [
            ("Alt-x", ["1b", "78"]),
            ("Alt-Q", ["1b", "51"]),
            ("unknown CSI key", ["1b", "5b", "39", "39", "7e"]),
            ("CSI with parameters", ["1b", "5b", "31", "3b", "35", "51"]),
            ("unknown SS3 key", ["1b", "4f", "7a"]),
        ]
        with harness.Run(args=["--seed", "4"], rows=25) as r:
            field = to_player_name(r)
            r.type("Ann")
            r.wait_until(lambda: field().startswith("Ann_"), "Ann in the field")
            typed = "Ann"
            for i, (name, hexbytes) in enumerate(bursts):
                r.send_hex(*hexbytes)
                letter = chr(ord("a") + i)
                r.type(letter)
                typed += letter
                r.wait_until(lambda: letter in field(),
                             "the letter after %s in the field" % name)
                self.assertTrue(field().startswith(typed + "_"),
                                "%s changed the field\n%s" % (name, r.dump()))
            # A lone Escape still clears the field.
            r.keys("Escape")
            r.wait_until(lambda: not field().strip(" ]_"), "Escape to clear the field")
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)


class TerminalsThatCannotShowScreens(unittest.TestCase):

    def test_a_terminal_without_cursor_addressing_is_refused(self):
        # A "dumb" terminal can only print lines one after the other: the
        # screens would come out as one long smear of text.
        with harness.Run(rows=25, term="dumb") as r:
            self.assertEqual(r.wait_exit(), 1, r.dump())
            err = r.stderr().splitlines()
            self.assertEqual(len(err), 1, err)
            self.assertTrue(err[0].startswith("vortelgen-fast: cannot drive the terminal"), err)
            self.assertIn('"dumb"', err[0])
            self.assertNotIn("VORTEL Character Generator", r.text())
            before, after = r.stty()
            self.assertEqual(before, after)


if __name__ == "__main__":
    harness.main()
