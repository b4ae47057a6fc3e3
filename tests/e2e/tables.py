"""The table's dice as the end-to-end tests know them: the seed of a
phrase and a player's name and the phrase's mark, computed here by the
documented layout with hashlib, and one --table run of the real binary in
tmux, for the files of a table's characters."""

import hashlib
import os
import subprocess

import harness
import screens


def table_seed(phrase, name):
    """The seed by the documented layout, version 1."""
    normal = " ".join(w for w in name.split(" ") if w)
    normal = "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in normal)
    p = phrase.encode("utf-8")
    digest = hashlib.sha256(b"vortelgen table 1\0" + len(p).to_bytes(8, "big") + p +
                            normal.encode("ascii")).digest()
    return int.from_bytes(digest[:8], "big")


def phrase_mark(phrase):
    return hashlib.sha256(b"vortelgen phrase 1\0" + phrase.encode("utf-8")).hexdigest()[:8]


def seeded_line(folder, *options):
    """The JSON line of one --seed 5 batch character (dice not from a table),
    made in `folder` with `options` besides."""
    r = subprocess.run([harness.binary_path("fast"), "--data",
                        os.path.join(harness.build_dir(), "gamedata"), "--batch", "1",
                        "--seed", "5", *options, "--json", "b.jsonl", "-o", "b.txt"],
                       cwd=folder, capture_output=True, text=True, timeout=600)
    assert r.returncode == 0, r.stderr
    with open(os.path.join(folder, "b.jsonl"), encoding="utf-8") as f:
        return f.read()


def table_run(test, phrase, player, steer=None, edition_down=False):
    """One --table run in tmux, steered by `steer(run, field)` at the player's
    name field (Enter by default); returns its JSON line, the summary and the
    field's text as the run showed it."""
    with harness.Run(["--table", phrase, "--player", player, "--json", "c.jsonl"]) as run:
        if edition_down:
            screens.to_edition_menu(run)
            run.keys("Down", "Enter")
        if steer is not None and steer[0] == "attributes":
            run.answer_until(screens.ATTRIBUTE_METHOD)
            run.keys("Down", "Enter")
            run.wait_for("1-20")
            for _ in range(7):
                run.type("12")
                run.keys("Enter")
        field = screens.to_player_name(run)
        run.wait_until(lambda: field().startswith(player.rstrip()), "the name filled in")
        shown = field()
        if steer is not None and steer[0] == "rename":
            run.keys(*(["BSpace"] * len(player)))
            run.type(steer[1])
        run.keys("Enter")
        screens.finish_run(test, run)
        summary = run.joined_text() if hasattr(run, "joined_text") else run.text()
        with open(os.path.join(run.cwd, "c.jsonl"), encoding="utf-8") as f:
            line = f.read()
    return line, summary, shown
