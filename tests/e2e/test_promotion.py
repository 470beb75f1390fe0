"""The promotion panel against a loopback HTTP server: the page replaces the built-in
picture only when its text holds "广告" in GBK; every failure leaves the picture, quietly."""

import http.server
import os
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import MAIN_TITLE, Session, check, main  # noqa: E402

BINARY = os.environ["QIRVO_BINARY"]
ARTIFACTS = os.environ.get("QIRVO_E2E_ARTIFACTS")
PANEL = (6, 130, 390, 95)
PAGE_COLOUR = (0x20, 0xA0, 0x40)
# Without the web-view library beside the program the page cannot be shown at all.
HAVE_VIEW = os.path.exists(os.path.join(os.path.dirname(BINARY), "libqirvo_webview.so"))

GBK_PAGE = ("<html><head><meta charset='gbk'></head>"
            "<body style='margin:0;background:#20a040'>"
            "<p style='margin:4px;color:#ffffff;font-size:20px'>广告 Qirvo 测试页</p>"
            "</body></html>").encode("gbk")
UTF8_PAGE = ("<html><head><meta charset='utf-8'></head>"
             "<body style='margin:0;background:#20a040'>广告</body></html>").encode("utf-8")


class Server:
    """A loopback HTTP server on a free port that counts the GETs of its root document.
    stream: the body starts with `body` and never ends. other: bodies of further paths,
    each endless when given as (bytes, "stream"); their GETs are counted in other_gets."""

    def __init__(self, status, body, stream=False, endless_headers=False, other=None):
        self.root_gets = 0
        self.stream_ends = 0  # endless bodies the client stopped reading
        self.other_gets = {}
        other = other or {}
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def do_GET(self):  # noqa: N802 - the library's name
                if self.path in other:
                    outer.other_gets[self.path] = outer.other_gets.get(self.path, 0) + 1
                    content = other[self.path]
                    self.send_response(200)
                    self.end_headers()
                    if isinstance(content, tuple):
                        try:
                            self.wfile.write(content[0])
                            while True:
                                self.wfile.write(b"\0" * 65536)
                        except OSError:
                            outer.stream_ends += 1
                        return
                    self.wfile.write(content)
                    return
                if self.path != "/":
                    self.send_error(404)  # the view's favicon request
                    return
                outer.root_gets += 1
                if endless_headers:
                    self.wfile.write(b"HTTP/1.1 %d OK\r\n" % status)
                    line = b"X-Pad: " + b"a" * 990 + b"\r\n"
                    try:
                        while True:  # never ends: the client has to stop reading
                            self.wfile.write(line * 64)
                    except OSError:
                        outer.stream_ends += 1
                        return
                self.send_response(status)
                self.send_header("Content-Type", "text/html")
                if stream:
                    self.end_headers()
                    chunk = b"<p>" + b"x" * 65536 + b"</p>\n"
                    try:
                        self.wfile.write(body)
                        while True:  # never ends: the client has to stop reading
                            self.wfile.write(chunk)
                    except OSError:
                        outer.stream_ends += 1
                        return
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        return False


def free_port_url():
    """An address on which nothing listens."""
    import socket
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return f"http://127.0.0.1:{sock.getsockname()[1]}/"


def descendants(pid):
    """The ids of every process below pid: the web engine's helpers."""
    kids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        if ppid == pid:
            kids.append(int(entry))
            kids.extend(descendants(int(entry)))
    return kids


def helpers_rss_kib(pid):
    total = 0
    for kid in descendants(pid):
        try:
            total += rss_kib(kid)
        except OSError:
            pass
    return total


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def start(s, url, binary=BINARY, sandbox_off=True):
    s.env["QIRVO_PROMOTION_URL"] = url
    # As root the engine needs its sandbox off; this is the user's (here the test's) call.
    if sandbox_off:
        s.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    else:
        s.env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
    w = s.start_program(binary, settle=0, quiet=True)
    s.main_wid = w.wid
    return w.proc, w.x, w.y


def start_and_wait_for_request(s, server, settle, **kwargs):
    """Starts the program against server and waits settle seconds past its first GET."""
    proc, x, y = start(s, server.url, **kwargs)
    s.wait_for(lambda: server.root_gets >= 1, 10, "no request")
    time.sleep(settle)
    return proc, x, y


def panel_is_page(s, x, y):
    shot = s.screenshot()
    left, top, w, h = PANEL
    return all(shot.pixel(x + left + dx, y + top + dy) == PAGE_COLOUR
               for dx, dy in ((2, h - 3), (w // 2, h - 10), (w - 3, h - 3), (w - 3, 2)))


def panel_is_picture(s, x, y):
    # The built-in art's top-left corner is dark, unlike the page and the window's face.
    shot = s.screenshot()
    corner = shot.pixel(x + 8, y + 132)
    return sum(corner) < 300 and corner != PAGE_COLOUR


def no_message_box(s):
    return not s.message_boxes()


def test_gbk_keyword_shows_the_page():
    if not HAVE_VIEW:
        print("SKIP: no web-view library")
        return
    with Server(200, GBK_PAGE) as server, Session() as s:
        proc, x, y = start(s, server.url)
        s.wait_for(lambda: panel_is_page(s, x, y), 30, "the page did not replace the picture")
        time.sleep(0.5)
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "promotion_page.png"))
        check(server.root_gets == 2, f"{server.root_gets} GETs of the page, want 2")
        # The same native window all along: it never vanished and came back.
        check(s.find_window(MAIN_TITLE) == s.main_wid,
              f"MainWindow is window {s.find_window(MAIN_TITLE)} now, not {s.main_wid}")
        print(f"  RSS with the page shown: {rss_kib(proc.pid)} KiB")


def test_utf8_keyword_leaves_the_picture():
    with Server(200, UTF8_PAGE) as server, Session() as s:
        _, x, y = start_and_wait_for_request(s, server, 2.0)
        check(panel_is_picture(s, x, y), "the picture went")
        check(server.root_gets == 1, f"{server.root_gets} GETs, want 1")


def test_keyword_in_a_404_counts():
    if not HAVE_VIEW:
        print("SKIP: no web-view library")
        return
    with Server(404, GBK_PAGE) as server, Session() as s:
        _, x, y = start(s, server.url)
        s.wait_for(lambda: panel_is_page(s, x, y), 30, "the error page was not shown")


def test_no_server_keeps_the_picture_quietly():
    with Session() as s:
        proc, x, y = start(s, free_port_url())
        time.sleep(2.5)
        check(proc.poll() is None, "the program ended")
        check(panel_is_picture(s, x, y), "the picture went")
        check(no_message_box(s), "a message box appeared")


def test_without_the_view_library_the_picture_stays():
    with Server(200, GBK_PAGE) as server, Session() as s:
        program = os.path.join(s.tmp, "qirvo")  # a copy without the library beside it
        shutil.copy(BINARY, program)
        proc, x, y = start_and_wait_for_request(s, server, 2.0, binary=program)
        check(proc.poll() is None, "the program ended")
        check(panel_is_picture(s, x, y), "the picture went")
        check(no_message_box(s), "a message box appeared")
        check(server.root_gets == 1, f"{server.root_gets} GETs, want 1")


def test_as_root_the_sandbox_is_never_switched_off_for_the_user():
    if os.geteuid() != 0 or not HAVE_VIEW:
        print("SKIP: not root, or no web-view library")
        return
    with Server(200, GBK_PAGE) as server, Session() as s:
        proc, x, y = start_and_wait_for_request(s, server, 2.0, sandbox_off=False)
        check(proc.poll() is None, f"the program ended with {proc.poll()}")
        check(panel_is_picture(s, x, y), "the picture went")
        check(server.root_gets == 1, f"{server.root_gets} GETs, want 1")


def test_endless_body_keeps_the_picture_and_memory_bounded():
    with Server(200, b"", stream=True) as server, Session() as s:
        proc, x, y = start_and_wait_for_request(s, server, 3.0)
        rss = rss_kib(proc.pid)
        check(proc.poll() is None, "the program ended")
        check(panel_is_picture(s, x, y), "the picture went")
        check(no_message_box(s), "a message box appeared")
        check(rss < 80 * 1024, f"RSS {rss} KiB while the server streams")
        print(f"  RSS after an endless body: {rss} KiB")


def test_endless_headers_are_cut():
    # Headers that never end once grew the program without bound at full speed on one core.
    with Server(200, b"", endless_headers=True) as server, Session() as s:
        proc, x, y = start_and_wait_for_request(s, server, 0)
        s.wait_for(lambda: server.stream_ends >= 1, 10, "the program never stopped reading")
        time.sleep(2.0)
        rss = rss_kib(proc.pid)
        check(proc.poll() is None, "the program ended")
        check(panel_is_picture(s, x, y), "the picture went")
        check(rss < 80 * 1024, f"RSS {rss} KiB after endless headers")


def red_png_base64(size=16):
    """A red square as a PNG, base64, for a picture inline in a page."""
    import base64
    import struct
    import zlib

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"\xff\x00\x00" * size for _ in range(size))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    return base64.b64encode(png).decode()


# A page that tries everything a page can do to a program that shows it: dialogs in a loop,
# a question before it is left, a new window, a refresh to another address, a frame, a file
# chooser, and a picture that never ends. Its own picture is inline, within the cap.
HOSTILE_PAGE = ("<html><head><meta charset='gbk'>"
                "<meta http-equiv='refresh' content='1;url=/elsewhere'>"
                "<script>window.onbeforeunload = function () { return '广告'; };"
                "window.open('/popup');"
                "for (;;) { alert('广告'); confirm('广告'); prompt('广告'); }</script></head>"
                "<body style='margin:0;background:#20a040;overflow:hidden'>"
                "<p style='margin:4px;color:#ffffff;font-size:20px'>广告</p>"
                "<div style='position:absolute;left:100px;top:0'>"
                "<iframe src='/frame' width='20' height='20'></iframe><input type='file'>"
                "<img src='/endless.png' width='20' height='20'></div>"
                "<img style='position:absolute;left:200px;top:40px' src='data:image/png;base64,"
                + red_png_base64() + "'></body></html>").encode("gbk")


def visible_windows(s):
    res = s.run(["xdotool", "search", "--onlyvisible", "--name", "."], check_rc=False)
    return set(res.stdout.decode().split())


def test_a_hostile_page_opens_nothing_and_the_window_stays_usable():
    if not HAVE_VIEW:
        print("SKIP: no web-view library")
        return
    other = {"/elsewhere": GBK_PAGE, "/popup": GBK_PAGE, "/frame": GBK_PAGE,
             "/endless.png": (b"\x89PNG\r\n\x1a\n", "stream")}
    with Server(200, HOSTILE_PAGE, other=other) as server, Session() as s:
        proc, x, y = start(s, server.url)
        before = visible_windows(s)
        s.wait_for(lambda: panel_is_page(s, x, y), 30, "the page did not replace the picture")
        time.sleep(4.0)
        if ARTIFACTS:
            s.save_png(os.path.join(ARTIFACTS, "promotion_hostile_page.png"))
        # MainWindow itself may have been between maps when `before` was read: the window
        # manager reparents it into its frame after it first shows.
        main = {s.main_wid}
        now = visible_windows(s)
        check(now | main == before | main, f"windows opened: {now - before - main}, "
              f"gone: {before - now - main}")
        check(panel_is_page(s, x, y), "the page went")
        red = s.screenshot().pixel(x + PANEL[0] + 208, y + PANEL[1] + 48)
        check(red == (255, 0, 0), f"the page's inline picture shows {red}")
        for path in ("/elsewhere", "/popup", "/frame", "/endless.png"):
            check(server.other_gets.get(path, 0) == 0, f"the view asked for {path}")
        helpers = helpers_rss_kib(proc.pid)
        print(f"  helpers' RSS with the hostile page shown: {helpers // 1024} MB")
        check(helpers < 600 * 1024, f"the helpers hold {helpers // 1024} MB")
        # The window answers: a message comes and goes; closing it ends the program.
        s.xdotool("mousemove", x + 150, y + 89, "click", 1)
        box = s.find_window("Qirvo提示", timeout=5)
        s.xdotool("windowfocus", "--sync", box, "key", "Return")
        s.wait_message_box_gone(box)
        s.close_window(s.main_wid)
        s.wait_for(lambda: proc.poll() is not None, 10, "closing the window did not end it")
        check(proc.returncode == 0, f"exit code {proc.returncode}")


def test_a_page_without_end_is_shown_within_the_cap():
    # The keyword comes first, then the page never ends: the view shows what the cap lets
    # through, and the helpers' memory stays put.
    if not HAVE_VIEW:
        print("SKIP: no web-view library")
        return
    head = ("<html><head><meta charset='gbk'></head>"
            "<body style='margin:0;background:#20a040;overflow:hidden'>"
            "<p style='margin:4px;color:#ffffff;font-size:20px'>广告</p>"
            "<div style='display:none'>").encode("gbk")
    with Server(200, head, stream=True) as server, Session() as s:
        proc, x, y = start(s, server.url)
        s.wait_for(lambda: panel_is_page(s, x, y), 30, "the page did not replace the picture")
        s.wait_for(lambda: server.stream_ends >= 2, 15, "the view never stopped reading")
        time.sleep(3.0)
        helpers = helpers_rss_kib(proc.pid)
        print(f"  helpers' RSS with an endless page shown: {helpers // 1024} MB")
        check(helpers < 600 * 1024, f"the helpers hold {helpers // 1024} MB")
        check(server.root_gets == 2, f"{server.root_gets} GETs of the page, want 2")


if __name__ == "__main__":
    main([test_gbk_keyword_shows_the_page, test_utf8_keyword_leaves_the_picture,
          test_keyword_in_a_404_counts, test_no_server_keeps_the_picture_quietly,
          test_without_the_view_library_the_picture_stays,
          test_as_root_the_sandbox_is_never_switched_off_for_the_user,
          test_endless_body_keeps_the_picture_and_memory_bounded, test_endless_headers_are_cut,
          test_a_hostile_page_opens_nothing_and_the_window_stays_usable,
          test_a_page_without_end_is_shown_within_the_cap])
