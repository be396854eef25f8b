// Stands in for ffmpeg in the tests. Its records are named after the clip's final name
// (the job hands it a temporary ".<name>.partial-XXXXXX.mp4" beside it): its arguments
// go to <clip>.argv (one per line), its process id to <clip>.pid, a hash of every whole
// frame it reads to <clip>.frames and the byte count to <clip>.bytes. Its output is a
// small whole MP4 (ftyp, moov, mdat). Built again with one of these defined:
// ZORV_FAKE_EXITS_AT_ONCE     exits with status 3 before reading anything;
// ZORV_FAKE_LEAVES_EMPTY      reads everything, exits 0 and leaves an empty file;
// ZORV_FAKE_LEAVES_TRUNCATED  reads everything, exits 0 and leaves a file cut short, as a
//                             full disk does: its mdat runs past the end, no moov;
// ZORV_FAKE_STOPS_READING     writes the start of a file, then never reads again;
// ZORV_FAKE_READS_SLOWLY      reads a little at a time and, on SIGTERM or SIGINT as on
//                             the end of its input, closes up a whole file and exits 0,
//                             as ffmpeg does.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stopped = 0;

// A top-level box: 32-bit big-endian size, type, payload.
std::string box(const char* type, const std::string& payload) {
    const std::uint32_t size = static_cast<std::uint32_t>(8 + payload.size());
    std::string bytes{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                      static_cast<char>(size >> 8), static_cast<char>(size)};
    return bytes + type + payload;
}

std::string wholeMp4() {
    return box("ftyp", "isom") + box("moov", std::string(16, 'm')) +
           box("mdat", std::string(64, 'd'));
}

// The clip's final path, for a temporary ".<name>.partial-XXXXXX.mp4" beside it.
std::string clipName(const std::string& output) {
    const std::size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    const std::string name = output.substr(folder.size());
    const std::size_t marker = name.find(".partial-");
    if (name.empty() || name[0] != '.' || marker == std::string::npos) return output;
    return folder + name.substr(1, marker - 1);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ZORV_FAKE_EXITS_AT_ONCE
    return 3;
#endif
    if (argc < 2) return 2;
    const std::string output = argv[argc - 1];
    const std::string record = clipName(output);
    std::ofstream(record + ".pid") << ::getpid() << "\n";
    std::size_t frameSize = 0;
    {
        std::ofstream args(record + ".argv");
        for (int i = 1; i < argc; ++i) {
            args << argv[i] << "\n";
            if (std::string(argv[i]) == "-s" && i + 1 < argc) {
                unsigned w = 0, h = 0;
                if (std::sscanf(argv[i + 1], "%ux%u", &w, &h) == 2)
                    frameSize = std::size_t{w} * h * 4;
            }
        }
    }
#ifdef ZORV_FAKE_STOPS_READING
    std::ofstream(output) << box("ftyp", "isom");
    for (;;) ::pause();
#endif
#ifdef ZORV_FAKE_READS_SLOWLY
    struct sigaction action {};
    action.sa_handler = [](int) { g_stopped = 1; };
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
#endif
    // Frames are read whole; the hash samples every 509th byte, which tells the test's
    // uniform frames apart while keeping the fake fast.
    std::ofstream frames(record + ".frames");
    std::vector<unsigned char> frame(frameSize ? frameSize : 1 << 16);
    std::uint64_t total = 0;
    std::size_t filled = 0;
    while (!g_stopped) {
#ifdef ZORV_FAKE_READS_SLOWLY
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
#endif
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
    std::ofstream(record + ".bytes") << total << "\n";
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
#if defined(ZORV_FAKE_LEAVES_TRUNCATED)
    file << box("ftyp", "isom") << box("mdat", std::string(64, 'd')).substr(0, 40);
#elif !defined(ZORV_FAKE_LEAVES_EMPTY)
    file << wholeMp4();
#endif
    return 0;
}
