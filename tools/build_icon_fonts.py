#!/usr/bin/python3
"""Builds the static icon fonts the interface loads from its resources.

Qt cannot set a variable font's axes, so every fill and weight the screens draw becomes a static
instance of its own, each with a family name of its own. Run with Debian's python3-fonttools and
python3-brotli; it fetches the pinned npm packages itself unless --packages names a folder that
already holds them unpacked.

    /usr/bin/python3 tools/build_icon_fonts.py [--packages DIR] [--out resources/fonts]
"""

import argparse
import pathlib
import shutil
import subprocess
import tarfile
import tempfile

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

# Both weights come from one release, so their code points agree.
SYMBOLS_RELEASE = "0.45.9"
ICONS_RELEASE = "1.13.14"
PACKAGES = {
    "symbols-400": f"@material-symbols/font-400@{SYMBOLS_RELEASE}",
    "symbols-700": f"@material-symbols/font-700@{SYMBOLS_RELEASE}",
    "icons": f"material-icons@{ICONS_RELEASE}",
}


def fetch(packages_dir: pathlib.Path) -> None:
    for key, release in PACKAGES.items():
        target = packages_dir / key
        if target.exists():
            continue
        with tempfile.TemporaryDirectory() as tmp:
            out = subprocess.run(["npm", "pack", "--silent", release], cwd=tmp, check=True,
                                 capture_output=True, text=True).stdout.strip().splitlines()[-1]
            with tarfile.open(pathlib.Path(tmp) / out) as archive:
                archive.extractall(target, filter="data")


def rename(font: TTFont, family: str, file_stem: str) -> None:
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17, 21, 22, 25):
            names.removeNames(nameID=record.nameID)
    postscript = family.replace(" ", "")
    for name_id, value in ((1, family), (2, "Regular"), (3, f"{postscript};{file_stem}"), (4, family),
                           (6, postscript)):
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)
    if "OS/2" in font:
        font["OS/2"].usWeightClass = 400
        font["OS/2"].fsSelection = (font["OS/2"].fsSelection & ~0b1100001) | 0b1000000
    if "STAT" in font:
        del font["STAT"]


def save(font: TTFont, out: pathlib.Path, family: str, stem: str) -> None:
    rename(font, family, stem)
    font.flavor = None
    font.save(out / f"{stem}.ttf")
    print(f"{stem}.ttf  {family}  {(out / f'{stem}.ttf').stat().st_size // 1024} KiB")


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--packages", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("resources/fonts"))
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)

    with tempfile.TemporaryDirectory() as tmp:
        packages = args.packages or pathlib.Path(tmp)
        fetch(packages)
        for weight in (400, 700):
            source = packages / f"symbols-{weight}" / "package" / "material-symbols-outlined.woff2"
            for fill in (0, 1):
                font = instancer.instantiateVariableFont(TTFont(source), {"FILL": fill})
                suffix = " Filled" if fill else ""
                save(font, args.out, f"Tarnel Symbols {weight}{suffix}",
                     f"tarnel-symbols-{weight}{'-filled' if fill else ''}")
        for style, source in (("", "material-icons.woff2"), (" Outlined", "material-icons-outlined.woff2"),
                              (" Round", "material-icons-round.woff2")):
            font = TTFont(packages / "icons" / "package" / "iconfont" / source)
            save(font, args.out, f"Tarnel Icons{style}", "tarnel-icons" + style.lower().replace(" ", "-"))
        shutil.copyfile(packages / "symbols-400" / "package" / "LICENSE", args.out / "LICENSE-symbols")
        shutil.copyfile(packages / "icons" / "package" / "LICENSE", args.out / "LICENSE-icons")


if __name__ == "__main__":
    main()
