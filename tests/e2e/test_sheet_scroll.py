"""The sheet display on a terminal shorter than the sheet's 50 rows: the
keys that scroll it, the row that says where it is, and every other key
going on; on 50 rows nothing of that."""

import os
import unittest

import harness

NOTICE = "WHEN YOU ARE DONE LOOKING AT THE NEXT SCREEN PRESS ANY KEY!"
CLOSING = "The program is done."


def status(first, last):
    return (" Rows %d-%d of 50   Up Down PgUp PgDn Home End: scroll   Any other key: go on"
            % (first, last))


def to_sheet(r):
    r.answer_until(NOTICE)
    r.keys("Enter")
    r.wait_gone(NOTICE)


def saved_rows(r):
    with open(os.path.join(r.cwd, "VRTLCHAR.TXT"), "rb") as f:
        return [l.decode("cp437") for l in f.read().split(b"\r\n")[:66]]


class SheetScroll(unittest.TestCase):

    def test_an_80_by_25_terminal_scrolls_the_sheet(self):
        with harness.Run(args=["--seed", "11"], rows=25) as r:
            to_sheet(r)

            def shows(first, last):
                rows = r.wait_for(status(first, last).strip())
                self.assertEqual(rows[24], status(first, last))
                return rows
            rows = shows(1, 24)
            # The bar is on the last row, in reverse to the sheet.
            self.assertEqual(r.cells()[24][5].bg, 7)
            self.assertIn("VORTEL CHARACTER DATA", rows[1])
            top = rows[:24]
            r.keys("Down")
            rows = shows(2, 25)
            self.assertEqual(rows[:23], top[1:])
            r.keys("PgDn")
            shows(26, 49)
            r.keys("End")
            bottom = shows(27, 50)[:24]
            r.keys("Up")
            shows(26, 49)
            r.keys("Home")
            self.assertEqual(shows(1, 24)[:24], top)
            r.keys("PgUp")  # at the top already: nothing moves, nothing ends
            r.keys("PgDn")
            shows(25, 48)
            r.keys("Left")  # any other key goes on
            r.wait_for(CLOSING)
            r.keys("Enter")
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            saved = saved_rows(r)
        # What was shown is the saved page, row for row.
        self.assertEqual([t.rstrip() for t in top], [s.rstrip() for s in saved[:24]])
        self.assertEqual([t.rstrip() for t in bottom], [s.rstrip() for s in saved[26:50]])

    def test_a_resize_lays_the_part_out_anew(self):
        with harness.Run(args=["--seed", "11"], rows=25) as r:
            to_sheet(r)
            r.wait_for(status(1, 24).strip())
            r.keys("End")
            r.wait_for(status(27, 50).strip())
            r.resize(80, 30)
            rows = r.wait_for(status(22, 50).strip())
            self.assertEqual(rows[29], status(22, 50))
            r.resize(80, 50)
            r.wait_gone("of 50   Up Down")
            rows = r.wait_for("VORTEL CHARACTER DATA")
            self.assertIn("VORTEL CHARACTER DATA", rows[1])
            r.keys("Down")  # on 50 rows any key goes on
            r.wait_for(CLOSING)

    def test_fifty_rows_show_the_top_and_any_key_goes_on(self):
        with harness.Run(args=["--seed", "11"], rows=50) as r:
            to_sheet(r)
            rows = r.wait_for("VORTEL CHARACTER DATA")
            self.assertNotIn("of 50   Up Down", "\n".join(rows))
            r.keys("Down")
            r.wait_for(CLOSING)


if __name__ == "__main__":
    harness.main()
