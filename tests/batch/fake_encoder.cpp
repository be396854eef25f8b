// Stands in for ffmpeg in the tests. Writes its arguments to <output>.argv (one per
// line), a hash of every frame it reads to <output>.frames, the byte count to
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
    std::ofstream frames(output + ".frames");
    std::vector<char> chunk(1 << 16);
    std::uint64_t total = 0, hash = 1469598103934665603ull;
    std::size_t inFrame = 0;
    for (;;) {
        const ssize_t n = ::read(0, chunk.data(), chunk.size());
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            hash = (hash ^ static_cast<unsigned char>(chunk[i])) * 1099511628211ull;
            if (frameSize && ++inFrame == frameSize) {
                frames << hash << "\n";
                hash = 1469598103934665603ull;
                inFrame = 0;
            }
        }
        total += static_cast<std::uint64_t>(n);
    }
    std::ofstream(output + ".bytes") << total << "\n";
    std::ofstream(output) << "fake\n";
    return 0;
}
