// The empty state: restoring the classics, a failed seeding, the missing hero.
#include "empty_state.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "fixtures/damaged_library.h"
#include "hero_image.h"
#include "theme/zorv_media_paths.h"
#include "windows_test_support.h"
#include "work_area.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;
using windowtest::HostedView;

// Runs an empty library through the view model and the hosted window together. The studio tests
// build a Studio, then a HostedView over it, act through the model or a button found by object
// name, and read the result back from both sides; the last test needs only a HeroImage. Pending
// updates are flushed after a click, before the page or banner is read. removeAll takes the front
// book until none is left, so it ends only because removeBook shortens the list.
void removeAll(ZorvaneViewModel& vm) {
    while (!vm.books().empty()) vm.removeBook(vm.books().front());
}

TEST(EmptyState, RestoreBringsBothClassicsBackAtTheirStart) {
    Studio::Options options;
    options.seedClassics = true;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    ASSERT_EQ(vm.books().size(), 2u);
    // A copy of the id, taken before the book is removed, so it can still look up the beats after
    // the restore.
    const std::string first = vm.books().front().id;
    const auto firstBeats = vm.index().beats(first).size();
    const auto startPage = vm.books().front().currentBookmarkPage;
    // One page past the start, so a restore that kept the old bookmark would differ from startPage
    // and fail.
    vm.setBookmarkPage(startPage + 1);
    removeAll(vm);
    HostedView host(studio);
    EXPECT_EQ(host.view.workArea().page(), WorkArea::Page::empty);

    host.find<QPushButton>(QStringLiteral("emptyState.restore"))->click();
    host.flush();
    EXPECT_EQ(vm.books().size(), 2u);
    EXPECT_EQ(vm.selectedBookId(), "classic-sherlock-anden");
    EXPECT_EQ(vm.index().beats(first).size(), firstBeats);
    EXPECT_EQ(vm.currentBook()->currentBookmarkPage, startPage);
    EXPECT_EQ(host.view.workArea().page(), WorkArea::Page::sideBySide);
    EXPECT_FALSE(vm.statusBanner());
}

// SQLite's own text ("database is locked") never reaches the window: the failure is
// said in the window's language.
TEST(EmptyState, FailedSeedingKeepsTheEmptyStateAndSaysWhyInTheWindowsLanguage) {
    Studio::Options options;
    options.fileLibrary = true;
    Studio studio(options);
    HostedView host(studio);
    ZorvaneViewModel& vm = *studio.vm;
    const std::pair<AppLanguage, const char*> cases[] = {
        {AppLanguage::spanish, "No se pudo guardar el cambio en la biblioteca."},
        {AppLanguage::english, "The change could not be saved to the library."}};
    for (const auto& [language, text] : cases) {
        // Set before the click, so the second pass also shows that a new failure replaces the
        // Spanish text with the English one.
        vm.setLanguage(language);
        {
            // The lock lives only in this block: the click's write meets it, and it is gone before
            // the updates are flushed.
            studiotest::WriteLock lock(vm.index());
            host.find<QPushButton>(QStringLiteral("emptyState.restore"))->click();
        }
        host.flush();
        EXPECT_TRUE(vm.books().empty());
        EXPECT_EQ(host.view.workArea().page(), WorkArea::Page::empty);
        EXPECT_EQ(vm.statusBanner(), text);
        EXPECT_EQ(host.text(QStringLiteral("noticeRow.bannerText")), QString::fromUtf8(text));
    }
}

// A library file damaged behind a sound header opens on the temporary library with the
// classics and the notice, as one that cannot be opened: not on the empty state.
TEST(EmptyState, DamagedLibraryFileShowsTheClassicsAndTheNoticeNotTheEmptyState) {
    Studio::Options options;
    options.noIndex = true;
    options.seedClassics = true;
    // The file is written at the default database path under the given home, so it is in place
    // when the studio opens its library.
    options.prepareHome = [](const std::filesystem::path& home) {
        fixtures::writeDamagedLibrary(ZorvaneIndex::defaultDatabaseURL(home), "books");
    };
    Studio studio(options);
    HostedView host(studio);
    EXPECT_EQ(host.view.workArea().page(), WorkArea::Page::sideBySide);
    EXPECT_TRUE(host.find(QStringLiteral("noticeRow.banner"))->isVisible());
    EXPECT_EQ(host.text(QStringLiteral("noticeRow.bannerText")),
              QStringLiteral("No se pudo abrir la biblioteca del equipo: se usa una biblioteca "
                             "temporal y los cambios de esta sesión no se guardarán."));
}

TEST(EmptyState, TextsFollowTheLanguageAndOnlyTheTitleScales) {
    Studio studio;
    HostedView host(studio);
    EXPECT_EQ(host.text(QStringLiteral("emptyState.title")),
              QStringLiteral("Tu estudio está listo para dar vida a tu próximo libro"));
    EXPECT_EQ(host.text(QStringLiteral("emptyState.import")),
              QStringLiteral("+ Importar EPUB / PDF"));
    // Read before the zoom changes, as the value the button must still have at scale 2.0.
    const int buttonPixels = host.find(QStringLiteral("emptyState.restore"))->font().pixelSize();
    studio.vm->toggleLanguage();
    studio.vm->setUiScale(2.0);
    EXPECT_EQ(host.text(QStringLiteral("emptyState.title")),
              QStringLiteral("Your studio is ready to bring your next book to life"));
    EXPECT_EQ(host.text(QStringLiteral("emptyState.restore")),
              QStringLiteral("Restore 2 Bundled Classics"));
    EXPECT_EQ(host.find(QStringLiteral("emptyState.title"))->font().pixelSize(), 38);
    EXPECT_EQ(host.find(QStringLiteral("emptyState.restore"))->font().pixelSize(), buttonPixels);
}

TEST(EmptyState, WithoutTheHeroOnlyTitleAndButtonsShow) {
    // An empty directory as resource root leaves no hero picture to find. It is set before the
    // view is built.
    studiotest::TempHome noImages;
    ZorvMediaLoader::setResourceRoot(noImages.path());
    Studio studio;
    HostedView host(studio);
    EXPECT_EQ(host.find(QStringLiteral("emptyState.hero")), nullptr);
    EXPECT_TRUE(host.find(QStringLiteral("emptyState.title"))->isVisible());
    // The root is shared by the whole process, so it is reset for later tests. The checks above
    // are EXPECTs, which let a failed test still reach this line.
    ZorvMediaLoader::setResourceRoot(std::nullopt);
}

TEST(EmptyState, HeroIsAspectFittedAtMost460Wide) {
    // A 2:1 picture: capped at 460 wide it is 230 high, and at 300 wide it is 150.
    QImage picture(920, 460, QImage::Format_RGB32);
    picture.fill(Qt::red);
    HeroImage hero(picture);
    EXPECT_EQ(hero.sizeHint(), QSize(460, 230));
    EXPECT_EQ(hero.heightForWidth(300), 150);
    hero.resize(600, 400);
    // Centred in the 600 by 400 widget: (600 - 460) / 2 = 70 from the left and (400 - 230) / 2 =
    // 85 from the top.
    EXPECT_EQ(hero.pictureRect(), QRectF(70, 85, 460, 230));
}

}  // namespace
}  // namespace zorv::windows
