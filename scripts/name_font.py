#!/usr/bin/python3
"""Gives a subset web font its plain family name, so that every weight is one family."""
import sys

from fontTools.ttLib import TTFont

STYLES = {300: "Light", 400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold", 800: "ExtraBold", 900: "Black"}


def main(path: str, family: str, weight: int) -> None:
    font = TTFont(path)
    style = STYLES.get(weight, "Regular")
    legacy_style = "Bold" if weight == 700 else "Regular"
    legacy_family = family if style in ("Regular", "Bold") else f"{family} {style}"
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 2, 4, 6, 16, 17):
            names.removeNames(nameID=record.nameID)
    for name_id, text in (
        (1, legacy_family),
        (2, legacy_style),
        (4, f"{family} {style}"),
        (6, f"{family}-{style}"),
        (16, family),
        (17, style),
    ):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font["OS/2"].usWeightClass = weight
    font.save(path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
