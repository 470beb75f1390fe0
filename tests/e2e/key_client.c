/* A tiny X client for the end-to-end tests: a window titled "qirvo-key-client" that writes
   every key press it receives to LOGFILE as "press KEYSYM STATE", one a line. With
   --grab-ctrl1 it first takes Ctrl+1 on the root window (plain and with CapsLock and
   NumLock), as another program holding that combination would. It writes "ready" once the
   server has its window and its grab, and runs until it is ended. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: key_client LOGFILE [--grab-ctrl1]\n");
    return 2;
  }
  FILE* log = fopen(argv[1], "w");
  Display* d = XOpenDisplay(NULL);
  if (!log || !d) return 1;
  int screen = DefaultScreen(d);
  Window root = RootWindow(d, screen);
  Window w = XCreateSimpleWindow(d, root, 700, 700, 300, 150, 1, BlackPixel(d, screen),
                                 WhitePixel(d, screen));
  XSizeHints hints;
  memset(&hints, 0, sizeof hints);
  hints.flags = USPosition | USSize;
  hints.x = 700;
  hints.y = 700;
  hints.width = 300;
  hints.height = 150;
  XSetWMNormalHints(d, w, &hints);
  XStoreName(d, w, "qirvo-key-client");
  XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
  if (argc > 2 && strcmp(argv[2], "--grab-ctrl1") == 0) {
    KeyCode one = XKeysymToKeycode(d, XK_1);
    unsigned int locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    for (int i = 0; i < 4; ++i)
      XGrabKey(d, one, ControlMask | locks[i], root, False, GrabModeAsync, GrabModeAsync);
  }
  XMapWindow(d, w);
  XSync(d, False);
  fprintf(log, "ready\n");
  fflush(log);
  /* A window manager that is still starting may drop the map request: ask again until the
     window shows. */
  int mapped = 0;
  for (;;) {
    struct pollfd pfd = {ConnectionNumber(d), POLLIN, 0};
    if (!mapped && !XPending(d) && poll(&pfd, 1, 300) == 0) {
      XMapWindow(d, w);
      XFlush(d);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify) {
      mapped = 1;
    } else if (e.type == KeyPress) {
      KeySym sym = XLookupKeysym(&e.xkey, 0);
      const char* name = XKeysymToString(sym);
      fprintf(log, "press %s %u\n", name ? name : "?", e.xkey.state);
      fflush(log);
    }
  }
}
