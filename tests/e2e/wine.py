"""A private Wine prefix for the Windows program: made once, set up as the Windows tests
need it, and its wineserver ended by the prefix it serves (never by name).

    python3 wine.py prepare PREFIX   makes and sets up PREFIX unless it is ready
    python3 wine.py stop PREFIX      ends the wineserver of PREFIX

A test may give the prefix another DPI (set_dpi); prepare puts back 96 (100 %) when a run
was ended before it could.
"""

import os
import shutil
import subprocess
import sys

WINE = os.environ.get("QIRVO_WINE", "/usr/lib/wine/wine64")
WINESERVER = "/usr/lib/wine/wineserver64" if os.path.exists(
    "/usr/lib/wine/wineserver64") else "wineserver"

# Without a window manager every hide of a top-level window blocks for about 2 s unless
# Wine manages its own windows; Chinese shows as boxes until the Windows UI fonts map onto
# a font that has it. On an X server without RandR (Xinerama screens side by side) Wine's
# XF86VidMode settings know the first monitor only and leave the others off the desktop:
# its plain settings keep them all.
SETTINGS = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"UseXVidMode"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"SimSun"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"Microsoft YaHei UI"="WenQuanYi Micro Hei"
"""


def environment(prefix, base=None):
    env = dict(base if base is not None else os.environ)
    env["WINEPREFIX"] = prefix
    env["WINEDEBUG"] = "-all"
    # No installer dialogs for .NET and the HTML engine.
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    return env


def set_dpi(prefix, dpi):
    """Makes the prefix's screen `dpi` (96 is 100 %) for the programs started after this;
    its wineserver ends, so none keeps the old one."""
    marker = os.path.join(prefix, ".qirvo-dpi")
    if dpi != 96:
        open(marker, "w").close()
    env = environment(prefix)
    env.pop("DISPLAY", None)
    subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    stop(prefix)
    if dpi == 96 and os.path.exists(marker):
        os.remove(marker)


def prepare(prefix):
    # The marker holds the settings it was made with: a prefix made with others takes these.
    ready = os.path.join(prefix, ".qirvo-ready")
    if os.path.exists(ready) and open(ready).read() == SETTINGS:
        if os.path.exists(os.path.join(prefix, ".qirvo-dpi")):
            set_dpi(prefix, 96)
        return
    os.makedirs(prefix, exist_ok=True)
    env = environment(prefix)
    env.pop("DISPLAY", None)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        subprocess.run([WINE, "wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
    settings = os.path.join(prefix, "qirvo-settings.reg")
    with open(settings, "w") as f:
        f.write(SETTINGS)
    subprocess.run([WINE, "regedit", "/S", "Z:" + settings.replace("/", "\\")], env=env,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    # Caption buttons need marlett, which a prefix does not get by itself.
    fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
    os.makedirs(fonts, exist_ok=True)
    for source in ("/usr/share/wine/fonts/marlett.ttf", "/usr/share/fonts/wine/marlett.ttf"):
        if os.path.exists(source):
            shutil.copy(source, fonts)
            break
    stop(prefix)  # writes the registry out
    with open(ready, "w") as f:
        f.write(SETTINGS)
    if os.path.exists(os.path.join(prefix, ".qirvo-dpi")):
        set_dpi(prefix, 96)


def stop(prefix):
    subprocess.run([WINESERVER, "-k"], env=environment(prefix), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    subprocess.run([WINESERVER, "-w"], env=environment(prefix), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("prepare", "stop"):
        sys.exit(__doc__)
    {"prepare": prepare, "stop": stop}[sys.argv[1]](os.path.abspath(sys.argv[2]))
