"""`cmake --install` into a temporary DESTDIR lays out the program, its menu entry, icon and
metainfo, and the validators pass where they are installed."""

import os
import shutil
import subprocess
import sys
import tempfile

BUILD = os.environ["QIRVO_BUILD_DIR"]
APP_ID = "com.lumetra.Qirvo"


def main():
    with tempfile.TemporaryDirectory(prefix="qirvo-install-") as dest:
        env = dict(os.environ, DESTDIR=dest)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        usr = os.path.join(dest, "usr")
        want = ["bin/qirvo",
                f"share/applications/{APP_ID}.desktop",
                f"share/metainfo/{APP_ID}.metainfo.xml",
                f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"]
        want += [f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in (16, 32, 48, 64, 128, 256)]
        missing = [w for w in want if not os.path.isfile(os.path.join(usr, w))]
        if missing:
            sys.exit(f"not installed: {missing}")
        with open(os.path.join(usr, want[1]), encoding="utf-8") as f:
            entry = f.read().splitlines()
        for key in ("Name=Qirvo", "Name[zh_CN]=", "Exec=qirvo", f"Icon={APP_ID}"):
            if not any(line.startswith(key) for line in entry):
                sys.exit(f"the menu entry lacks {key}")
        for png in want[4:]:
            with open(os.path.join(usr, png), "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    sys.exit(f"{png} is not a PNG")
        version = subprocess.run([os.path.join(usr, "bin/qirvo"), "--version"],
                                 capture_output=True, text=True)
        if version.returncode != 0 or not version.stdout.startswith("qirvo "):
            sys.exit(f"the installed program does not run: {version}")

        checks = [("desktop-file-validate", [os.path.join(usr, want[1])]),
                  ("appstreamcli", ["validate", "--no-net", os.path.join(usr, want[2])])]
        for tool, args in checks:
            if not shutil.which(tool):
                print(f"SKIP {tool}: not installed")
                continue
            result = subprocess.run([tool, *args], capture_output=True, text=True)
            print(result.stdout + result.stderr)
            if result.returncode != 0:
                sys.exit(f"{tool} failed")
    print("PASS install layout")


if __name__ == "__main__":
    main()
