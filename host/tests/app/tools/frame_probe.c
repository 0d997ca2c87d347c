// Samples screen pixels from the moment it starts, to follow a window's first
// frames: paints the root window magenta (so that "no window yet" is told
// apart), then every INTERVAL_MS for DURATION_MS prints one line
// "<ms since start> #rrggbb #rrggbb ..." with the colour at each X,Y of the
// screen.
//
//   korva_frame_probe INTERVAL_MS DURATION_MS X,Y [X,Y...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s INTERVAL_MS DURATION_MS X,Y [X,Y...]\n", argv[0]);
    return 2;
  }
  const int interval = atoi(argv[1]);
  const int duration = atoi(argv[2]);
  const int count = argc - 3;
  int xs[64], ys[64];
  if (count > 64) return 2;
  for (int i = 0; i < count; ++i) {
    if (sscanf(argv[3 + i], "%d,%d", &xs[i], &ys[i]) != 2) return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XColor magenta;
  magenta.red = 0xffff;
  magenta.green = 0;
  magenta.blue = 0xffff;
  magenta.flags = DoRed | DoGreen | DoBlue;
  XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &magenta);
  XSetWindowBackground(display, root, magenta.pixel);
  XClearWindow(display, root);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);

  const double start = now_ms();
  for (double next = start; next - start <= duration; next += interval) {
    while (now_ms() < next) {
      struct timespec pause = {0, 1000000};
      nanosleep(&pause, NULL);
    }
    printf("%.0f", now_ms() - start);
    for (int i = 0; i < count; ++i) {
      XImage* image = XGetImage(display, root, xs[i], ys[i], 1, 1, AllPlanes, ZPixmap);
      if (image == NULL) {
        printf(" ?");
        continue;
      }
      const unsigned long pixel = XGetPixel(image, 0, 0);
      printf(" #%02lx%02lx%02lx", (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
      XDestroyImage(image);
    }
    printf("\n");
    fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
