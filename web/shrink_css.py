#!/usr/bin/env python3
"""The page's style sheet without its comments and spare blanks.

    shrink_css.py IN.css OUT.css
"""
import re
import sys

text = open(sys.argv[1]).read()
text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
text = re.sub(r"\s+", " ", text)
text = re.sub(r"\s*([{};:,>])\s*", r"\1", text)
open(sys.argv[2], "w").write(text.strip() + "\n")
