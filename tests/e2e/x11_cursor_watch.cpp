// Prints the pointer's cursor each time it changes, as the server shows it, until the time is
// up: one line "<milliseconds> <name> <width>x<height> <hash of the image>". A cursor made
// without a name prints "-" for it; the image tells such cursors apart.
// Usage: x11_cursor_watch SECONDS
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_cursor_watch: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "x11_cursor_watch: the server has no XFIXES\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string last;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > seconds)
            break;
        XFixesCursorImage *image = XFixesGetCursorImage(display);
        if (image) {
            // FNV-1a over the pixels
            std::uint64_t hash = 1469598103934665603ULL;
            for (long i = 0; i < long(image->width) * long(image->height); ++i) {
                hash ^= static_cast<std::uint32_t>(image->pixels[i]);
                hash *= 1099511628211ULL;
            }
            char line[256];
            std::snprintf(line, sizeof line, "%s %ux%u %016llx", image->name && *image->name ? image->name : "-",
                          unsigned(image->width), unsigned(image->height), static_cast<unsigned long long>(hash));
            if (line != last) {
                std::printf("%ld %s\n", long(elapsed * 1000), line);
                std::fflush(stdout);
                last = line;
            }
            XFree(image);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XCloseDisplay(display);
    return 0;
}
