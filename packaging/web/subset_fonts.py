#!/usr/bin/python3
"""Cuts the game's font files down to the letters it draws, for the page.

    subset_fonts.py TEXTS_H OUT_DIR FONT...

The letters: every letter of the game's texts, the figures and the minus sign
of the numbers it shows, and the message box's "OK" (message_box.cpp); the
sentences of a start that fails are the page's to show, in the browser's fonts. Each font keeps
its outlines, hinting and kerning (the legacy 'kern' table too), so the text has
the same pixels as from the whole file; the check after cutting fails the build when any letter of the
texts that a whole font has is missing from its cut-down file.
"""
import ast
import logging
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def texts_letters(path):
    """Every character of the string literals of texts.h."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    text = re.sub(r"//[^\n]*", "", text)
    literals = re.findall(r'"(?:[^"\\\n]|\\.)*"', text)
    if not literals:
        sys.exit(f"{path} holds no texts")
    return set("".join(ast.literal_eval(literal) for literal in literals))


def main():
    texts_h, out_dir, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    wanted = texts_letters(texts_h)
    letters = wanted | set("0123456789- OK")
    os.makedirs(out_dir, exist_ok=True)
    # Tables it drops (FontForge's time stamps) are no loss; say nothing of them.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = subset.Options()
    options.hinting = True
    options.layout_features = ["*"]
    # Liberation Sans kerns through its TrueType 'kern' table, which HarfBuzz
    # reads where the OpenType tables do not kern: without it "Va" stands apart.
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    for font_path in fonts:
        whole = TTFont(font_path)
        cut = TTFont(font_path, recalcTimestamp=False)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=[ord(c) for c in letters])
        subsetter.subset(cut)
        out_path = os.path.join(out_dir, os.path.basename(font_path))
        cut.save(out_path)
        had = set(chr(c) for c in whole.getBestCmap())
        kept = set(chr(c) for c in TTFont(out_path).getBestCmap())
        lost = sorted((wanted & had) - kept)
        if lost:
            sys.exit(f"{out_path} lost letters of the texts: {''.join(lost)}")
        if not wanted <= had:
            print(f"note: {os.path.basename(font_path)} has no {''.join(sorted(wanted - had))}", file=sys.stderr)


if __name__ == "__main__":
    main()
