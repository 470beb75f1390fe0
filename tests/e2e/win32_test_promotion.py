"""The promotion panel of the Windows program under Wine against a loopback HTTP server.
WinINet fetches the page; the WebBrowser control cannot render under Wine (it never
reaches READYSTATE_COMPLETE there), so a page with the keyword leaves the picture in place,
quietly. An endless body is cut at the cap: the program stops reading and lives on."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import wine  # noqa: E402
from harness import Session, check, main  # noqa: E402
from test_promotion import GBK_PAGE, Server, panel_is_picture  # noqa: E402
from win32_test_program import EXE, PREFIX, Program  # noqa: E402

ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")


def start(s, url):
    s.env["QIRVO_PROMOTION_URL"] = url
    return Program(s, EXE, windows=True)


def test_keyword_page_leaves_the_picture_quietly():
    with Server(200, GBK_PAGE) as server, Session() as s:
        p = start(s, server.url)
        try:
            s.wait_for(lambda: server.root_gets >= 1, 15, "no request")
            time.sleep(3.0)
            if ARTIFACTS:
                s.save_png(os.path.join(ARTIFACTS, "win32_promotion.png"))
            check(p.proc.poll() is None, "the program ended")
            check(panel_is_picture(s, p.x, p.y), "the picture went")
            check(not p.message_boxes(), "a message box appeared")
            # 1: only the loader's GET; 2: the control asked for the page too.
            print(f"  GETs of the page: {server.root_gets}")
        finally:
            p.stop()


def test_endless_body_is_cut_at_the_cap():
    with Server(200, b"", stream=True) as server, Session() as s:
        p = start(s, server.url)
        try:
            s.wait_for(lambda: server.root_gets >= 1, 15, "no request")
            s.wait_for(lambda: server.stream_ends >= 1, 20, "the program never stopped reading")
            time.sleep(0.5)
            check(p.proc.poll() is None, "the program ended")
            check(panel_is_picture(s, p.x, p.y), "the picture went")
            check(not p.message_boxes(), "a message box appeared")
        finally:
            p.stop()


def test_endless_headers_are_cut():
    with Server(200, b"", endless_headers=True) as server, Session() as s:
        p = start(s, server.url)
        try:
            s.wait_for(lambda: server.root_gets >= 1, 15, "no request")
            s.wait_for(lambda: server.stream_ends >= 1, 20, "the program never stopped reading")
            time.sleep(0.5)
            check(p.proc.poll() is None, "the program ended")
            check(panel_is_picture(s, p.x, p.y), "the picture went")
            check(not p.message_boxes(), "a message box appeared")
        finally:
            p.stop()


if __name__ == "__main__":
    if not (EXE and PREFIX and os.path.exists(EXE)):
        print("no Windows program or Wine prefix given: skipped")
        sys.exit(77)
    wine.prepare(PREFIX)
    main([test_keyword_page_leaves_the_picture_quietly, test_endless_body_is_cut_at_the_cap,
          test_endless_headers_are_cut])
