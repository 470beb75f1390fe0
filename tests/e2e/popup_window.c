/* Maps a window that bypasses the window manager (as menus, tooltips and other tools'
   overlays do), raised above everything, at X Y with size W x H in plain red; it stays
   until killed. Usage: popup_window X Y W H */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: popup_window X Y W H\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetWindowAttributes a;
  a.override_redirect = True;
  a.background_pixel = 0xFF0000;
  Window w = XCreateWindow(d, DefaultRootWindow(d), atoi(argv[1]), atoi(argv[2]),
                           (unsigned)atoi(argv[3]), (unsigned)atoi(argv[4]), 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(d, w);
  XFlush(d);
  for (;;) pause();
}
