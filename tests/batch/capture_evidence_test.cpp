/*
 * Runs the evidence capture job inside the test process and checks its exit status, its printed
 * lines and the PNG files it leaves. The fixture captures once before its first test and shares
 * the folder and the result, so its tests read finished files. The rerun test writes into that
 * same folder, which suits the others as long as a rerun leaves the same names and sizes. Two
 * tests stand outside the fixture: one rebuilds two views to measure their widgets, the other
 * gives a folder that can't be created.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <sstream>

#include "batch_job.h"
#include "batch_test_support.h"
#include "evidence_shots.h"
#include "region_context.h"
#include "shot_views.h"
#include "studio_script.h"
#include "theme/zorv_palette.h"
#include "windows_test_support.h"
#include "zorv_theme_gui.h"

namespace zorv::batch {
namespace {

using batchtest::application;
using batchtest::TempDir;

using batchtest::batchServices;
using batchtest::JobRun;

JobRun capture(const std::filesystem::path& dir, const std::filesystem::path& home) {
    return batchtest::runJob(batchtest::JobMode::capture, dir, home);
}

// Tells a replaced file from one rewritten in place: truncating and writing keeps the inode, while
// renaming a new file over the old name brings another. A failed stat gives 0, so a file missing
// after the first run counts as changed once it exists.
ino_t inodeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// How many pixels lie within a small distance of `colour`.
int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 10) {
    // RGB32 stores each pixel as one 32-bit QRgb, whatever format the PNG was loaded in; the cast
    // of the scan line below relies on that.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // Each channel must match on its own, and the combined bool adds 0 or 1. With tolerance
        // 10, a colour with red 100 accepts reds from 90 to 110.
        for (int x = 0; x < rgb.width(); ++x)
            count += std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                     std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                     std::abs(qBlue(line[x]) - colour.blue()) <= tolerance;
    }
    return count;
}

// One run for the whole suite: ten renders of full windows take a moment.
class CaptureEvidence : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        application();
        s_home = new TempDir;
        // None of these three levels exists yet, so the job has to create the whole chain. They
        // lie under the temporary home and go with it.
        s_dir = s_home->path() / "out" / "nested" / "shots";
        s_first = new JobRun(capture(s_dir, s_home->path()));
    }
    static void TearDownTestSuite() {
        delete s_first;
        delete s_home;
    }
    // `number` counts from 1, as the file names do, so shot(1) reads entry 0. A file that can't be
    // loaded gives a null image with no rows, for which pixelsNear() returns 0 and the colour
    // checks fail.
    static QImage shot(int number) {
        return QImage(
            QString::fromStdString((s_dir / evidenceShots()[number - 1].fileName).string()));
    }

    // Static because gtest builds a new fixture object for each test. The home is a pointer so
    // that TearDownTestSuite() decides when its folder is removed.
    static TempDir* s_home;
    static std::filesystem::path s_dir;
    static JobRun* s_first;
};
TempDir* CaptureEvidence::s_home = nullptr;
std::filesystem::path CaptureEvidence::s_dir;
JobRun* CaptureEvidence::s_first = nullptr;

TEST_F(CaptureEvidence, WritesTheTenShotsAtTheirSizes) {
    EXPECT_EQ(s_first->status, 0);
    EXPECT_EQ(s_first->out, "CAPTURED_EVIDENCE_COUNT=10 DIR=" + s_dir.string() + "\n");
    EXPECT_EQ(s_first->err, "");
    const std::vector<std::tuple<std::string, int, int>> expected{
        {"01-sherlock-estudio-100-es.png", 1440, 900},
        {"02-relatividad-canvas-100-es.png", 1440, 900},
        {"03-sherlock-studio-100-en.png", 1440, 900},
        {"04-sherlock-antisquish-200-es.png", 1440, 960},
        {"05-relativity-antisquish-200-en.png", 1440, 960},
        {"06-modal-rescate-drm.png", 660, 460},
        {"07-modal-estudio-ia-mcp.png", 780, 680},
        {"08-modal-sala-3d-visor.png", 740, 600},
        {"09-modal-guia-6-pestanas-100.png", 1020, 700},
        {"10-modal-guia-6-pestanas-200.png", 1120, 780},
    };
    // Counting first rules out extras: once the number matches, the loop below finding every
    // expected name leaves no room for another file.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(s_dir))
        files += entry.is_regular_file();
    EXPECT_EQ(files, expected.size()) << "no temporary file stays";
    for (const auto& [name, width, height] : expected) {
        const QImage image(QString::fromStdString((s_dir / name).string()));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(width, height)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(s_home->path() / ".local/share/Zorvane/library.sqlite"))
        << "the job must use its in-memory library";
}

TEST_F(CaptureEvidence, ShowsTheScriptedStates) {
    const QColor emerald = gui::toQColor(ZorvPalette::verifiedEmerald());
    const QColor blue = gui::toQColor(ZorvPalette::primaryBlue());
    const QColor crimson = gui::toQColor(ZorvPalette::alertCrimson());
    const QColor amber = gui::toQColor(ZorvPalette::guideAmber());
    EXPECT_GT(pixelsNear(shot(2), emerald), 50) << "the simulator's readout";
    EXPECT_GT(pixelsNear(shot(2), blue), 50) << "the simulator's grid";
    EXPECT_GT(pixelsNear(shot(6), crimson), 50) << "the lock";
    EXPECT_GT(pixelsNear(shot(9), amber), 50) << "the selected tab";
    EXPECT_GT(pixelsNear(shot(10), amber), 50) << "the selected tab";
    // Different states, different pictures.
    EXPECT_NE(shot(1), shot(3));
    EXPECT_NE(shot(9), shot(10));
}

TEST_F(CaptureEvidence, ARerunReplacesEveryFile) {
    std::vector<ino_t> before;
    for (const EvidenceShot& s : evidenceShots()) before.push_back(inodeOf(s_dir / s.fileName));
    const JobRun again = capture(s_dir, s_home->path());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, s_first->out);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto file = s_dir / evidenceShots()[i].fileName;
        EXPECT_NE(inodeOf(file), before[i]) << file << " was not written anew";
        EXPECT_FALSE(QImage(QString::fromStdString(file.string())).isNull());
    }
}

// The 200 % shots, as the job hosts them: shot 4 shows the answer it asked for, and
// shot 5, which keeps the history, shows that same question and answer; both keep the
// history at its floor and the question field in the window.
TEST(CaptureEvidenceLayout, TheLargeTextShotsShowTheirLastAnswer) {
    application();
    TempDir home;
    BatchJob job;
    job.services = batchServices(home.path());
    const std::unique_ptr<ZorvaneViewModel> vm = makeBatchViewModel(job);
    ASSERT_NE(vm, nullptr);
    StudioScript script(*vm);
    // One view model runs the steps of shots 1 to 5 in order, because shot 5 builds on the history
    // shot 4 left. Shots 1 to 3 only advance that state; their views aren't built here.
    for (std::size_t number = 1; number <= 5; ++number) {
        const EvidenceShot& shot = evidenceShots()[number - 1];
        script.run(shot.steps);
        if (number < 4) continue;
        SCOPED_TRACE(shot.fileName);
        RegionContext ctx{*vm, nullptr};
        const std::unique_ptr<QWidget> view = makeShotView(shot, ctx);
        widgets::hostOffscreen(*view, QSize(shot.width, shot.height));
        // Exactly one entry in both rounds: shot 4 must not carry over earlier questions, and shot
        // 5 must not add one.
        ASSERT_EQ(vm->dialogueHistory().size(), 1u);
        const DialogueMessage& asked = vm->dialogueHistory().front();
        EXPECT_EQ(asked.question, "¿Qué pistas tenemos hasta la página 2?");
        auto* card = view->findChild<QWidget*>(QString::fromStdString("dialogue.card." + asked.id));
        ASSERT_NE(card, nullptr);
        auto* question = card->findChild<QWidget*>("dialogue.card.question");
        auto* answer = card->findChild<QWidget*>("dialogue.card.answer");
        EXPECT_TRUE(windowtest::shownWhole(*view, *question));
        EXPECT_GE(windowtest::shownHeight(*view, *answer), 4 * answer->fontMetrics().height())
            << "several lines of the answer, not a sliver";
        EXPECT_GE(view->findChild<QWidget*>("dialogue.history")->height(), 220);
        for (const char* name : {"dialogue.mic", "dialogue.question", "dialogue.send"})
            EXPECT_TRUE(windowtest::shownWhole(*view, *view->findChild<QWidget*>(name))) << name;
    }
}

TEST(CaptureEvidenceFailure, NamesEveryMissingFile) {
    application();
    TempDir home;
    // The stream is a temporary, so the file is closed before the job runs. A regular file as
    // parent makes creating "shots" fail whatever the user's permissions, even for root.
    std::ofstream(home.path() / "plain") << "a file, not a folder\n";
    const auto dir = home.path() / "plain" / "shots";
    const JobRun run = capture(dir, home.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "CAPTURED_EVIDENCE_COUNT=0 DIR=" + dir.string() + "\n");
    for (const EvidenceShot& s : evidenceShots())
        EXPECT_NE(run.err.find((dir / s.fileName).string() +
                               ": not written (the folder could not be created)\n"),
                  std::string::npos)
            << s.fileName;
}

}  // namespace
}  // namespace zorv::batch
