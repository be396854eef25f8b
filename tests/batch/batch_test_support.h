#pragma once

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch_job.h"
#include "studio_style.h"
#include "studio_test_support.h"
#include "zorvane_view_model.h"

namespace zorv::batchtest {

// A fresh folder, removed at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorv-batch-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of the files in `dir` the job writes first: ".<name>.partial-XXXXXX<ext>".
inline std::vector<std::string> temporaries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".partial-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// Whether the process the fake encoder recorded in `pidFile` is gone (reaped, not only
// dead).
inline bool encoderGone(const std::filesystem::path& pidFile) {
    std::ifstream in(pidFile);
    pid_t pid = 0;
    if (!(in >> pid) || pid <= 0) return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The widgets need a QApplication; made once, on the offscreen platform the test's
// environment names.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "zorv_batch_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = [] {
        auto* made = new QApplication(argc, argv);
        widgets::applyStudioStyle(*made);
        return made;
    }();
    return *app;
}

// Spins the main loop for `ms`, as the clip job does before a capture.
inline void spinFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The services of a batch job on a temporary home: the real theater engine (silent on
// a machine without sound), scripted voice and 3D Room, so no device or port is used.
inline StudioServices batchServices(const std::filesystem::path& home) {
    StudioServices services;
    services.home = home;
    services.makeVoiceEar = [] { return std::make_unique<studiotest::ScriptedVoiceEar>(); };
    services.makeRoomServer = [](const SpatialSceneSnapshot&) {
        return std::make_unique<studiotest::ScriptedRoom>();
    };
    return services;
}

// One batch job run in this process, with its exit status and what it printed.
struct JobRun {
    int status;
    std::string out;
    std::string err;
};

enum class JobMode { capture, clips };

inline JobRun runJob(JobMode mode, const std::filesystem::path& dir,
                     const std::filesystem::path& home,
                     std::vector<std::string> encoderCandidates = {}) {
    batch::BatchJob job;
    job.services = batchServices(home);
    job.encoder.candidates = std::move(encoderCandidates);
    std::ostringstream out, err;
    job.out = &out;
    job.err = &err;
    const int status = mode == JobMode::capture ? batch::captureEvidence(dir, job)
                                                : batch::renderVeyraClips(dir, job);
    return {status, out.str(), err.str()};
}

}  // namespace zorv::batchtest
