/* The floor of a window's start: an Xlib window the editor's size, mapped and filled once. The
   monotonic time of that first drawn frame goes to the file VELDINE_FIRST_FRAME_FILE names, as
   the editor's first coloured frame does, so bench/whole_program.py can set the two side by side. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(void) {
    const char* name = getenv("VELDINE_FIRST_FRAME_FILE");
    Display* display = XOpenDisplay(NULL);
    if (!display || !name) return 1;
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1280, 960, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    do XNextEvent(display, &event); while (event.type != Expose);
    XSetForeground(display, DefaultGC(display, screen), 0x808080);
    XFillRectangle(display, window, DefaultGC(display, screen), 0, 0, 1280, 960);
    XSync(display, False);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE* file = fopen(name, "w");
    if (!file) return 1;
    fprintf(file, "%lld\n", (long long)now.tv_sec * 1000000000ll + now.tv_nsec);
    fclose(file);
    XCloseDisplay(display);
    return 0;
}
