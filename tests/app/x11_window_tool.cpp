// A small X11 helper for the smoke test: `hash WINDOW` prints a checksum of what the
// window shows, `close WINDOW` asks it to close as a window manager would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Returns 1 when Xlib reports failure through its result. An X error, such as a window that does
// not exist, instead goes to Xlib's default handler, which ends the process.
int hashWindow(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return 1;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the pixels
    // XGetPixel hides row padding and byte order, so only pixel values enter the hash, row by row
    // and each as one whole number.
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            hash = (hash ^ XGetPixel(image, x, y)) * 1099511628211ull;
    XDestroyImage(image);
    std::printf("%016llx\n", static_cast<unsigned long long>(hash));
    return 0;
}

int closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the receiver read the data as longs, which is why l[] is filled.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. Status 0
    // means the request was sent, not that the window has closed.
    if (!XSendEvent(display, window, False, NoEventMask, &event)) return 1;
    XFlush(display);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s hash|close WINDOW\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // Base 0 accepts both decimal and 0x-prefixed window ids.
    const Window window = std::strtoul(argv[2], nullptr, 0);
    // Status 1 is a failed X operation; 2 is wrong usage, an unknown command or no display.
    const int status = std::strcmp(argv[1], "hash") == 0    ? hashWindow(display, window)
                       : std::strcmp(argv[1], "close") == 0 ? closeWindow(display, window)
                                                            : 2;
    XCloseDisplay(display);
    return status;
}
