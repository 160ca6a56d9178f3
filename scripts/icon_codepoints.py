#!/usr/bin/python3
"""Writes the name and code point of every icon of a ligature icon font, one "name hex" a line.

The font spells each icon's name as a ligature whose glyph also has a private-use code point; the
program draws that code point, so it needs no text shaping and a missing name draws nothing.
"""
import sys

from fontTools.ttLib import TTFont


def main(font_path: str, out_path: str) -> None:
    font = TTFont(font_path)
    chars_of = {}
    for code, glyph in font.getBestCmap().items():
        chars_of.setdefault(glyph, []).append(code)
    icons = {}
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            if lookup.LookupType == 7:
                table = table.ExtSubTable
            if getattr(table, "LookupType", None) != 4:
                continue
            for first, ligatures in table.ligatures.items():
                for ligature in ligatures:
                    glyphs = [first] + ligature.Component
                    # A letter's glyph also serves its capital; names are written in lower case.
                    name = "".join(chr(max(c for c in chars_of[g] if c < 0x80)) for g in glyphs)
                    codes = [c for c in chars_of.get(ligature.LigGlyph, []) if c >= 0xE000]
                    if codes:
                        icons[name] = min(codes)
    if not icons:
        sys.exit(f"{font_path}: no icon ligatures found")
    with open(out_path, "w", encoding="ascii") as out:
        for name in sorted(icons):
            out.write(f"{name} {icons[name]:x}\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
