// Stands in for ffmpeg in the tests. Writes its arguments to <output>.argv (one per
// line), a hash of every whole frame it reads to <output>.frames, the byte count to
// <output>.bytes, and a small <output>. Built a second time with
// ZORV_FAKE_EXITS_AT_ONCE: that one exits with status 3 before reading anything.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef ZORV_FAKE_EXITS_AT_ONCE
    return 3;
#endif
    if (argc < 2) return 2;
    const std::string output = argv[argc - 1];
    std::size_t frameSize = 0;
    {
        std::ofstream args(output + ".argv");
        for (int i = 1; i < argc; ++i) {
            args << argv[i] << "\n";
            if (std::string(argv[i]) == "-s" && i + 1 < argc) {
                unsigned w = 0, h = 0;
                if (std::sscanf(argv[i + 1], "%ux%u", &w, &h) == 2)
                    frameSize = std::size_t{w} * h * 4;
            }
        }
    }
    // Frames are read whole; the hash samples every 509th byte, which tells the test's
    // uniform frames apart while keeping the fake fast.
    std::ofstream frames(output + ".frames");
    std::vector<unsigned char> frame(frameSize ? frameSize : 1 << 16);
    std::uint64_t total = 0;
    std::size_t filled = 0;
    for (;;) {
        const ssize_t n = ::read(0, frame.data() + filled, frame.size() - filled);
        if (n <= 0) break;
        total += static_cast<std::uint64_t>(n);
        filled += static_cast<std::size_t>(n);
        if (filled < frame.size()) continue;
        filled = 0;
        if (!frameSize) continue;
        std::uint64_t hash = 1469598103934665603ull;
        for (std::size_t i = 0; i < frame.size(); i += 509)
            hash = (hash ^ frame[i]) * 1099511628211ull;
        frames << hash << "\n";
    }
    std::ofstream(output + ".bytes") << total << "\n";
    std::ofstream(output) << "fake\n";
    return 0;
}
