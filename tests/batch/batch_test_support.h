#pragma once

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace zorv::batchtest
