/*
 * Checks the About sheet: the disclosure that opens the third-party notices, the fallback line for
 * an unusable file, the text sizes, the language switch and the icon. The fixture points the media
 * loader at a temporary folder, so a test puts its resources there first and opens the sheet
 * afterwards. After a click or a view model change, pending updates are flushed before the widgets
 * are read. The test of the shipped notices stands outside the fixture and sets no resource folder
 * of its own.
 */
#include "about_sheet.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <fstream>

#include "about_notices.h"
#include "about_texts.h"
#include "sheet_test_support.h"
#include "studio_button.h"

namespace zorv::sheettest {
namespace {

// The dash takes several bytes in UTF-8, and the blank line and final newline must survive too, so
// a wrong decoding or a trimmed text fails the verbatim comparison. The final newline also makes a
// fifth, empty line, hence the five line heights expected below.
constexpr char kNotices[] =
    "Zorvane — avisos de terceros\nInter: SIL Open Font License 1.1\n\n"
    "Material Icons: Apache License 2.0\n";

// What the reader sees of a monospaced face: narrow and wide letters, digits,
// punctuation and the space all advance alike. The face's fixed-pitch flag is not
// asked: fontconfig leaves it off for some monospaced faces, Noto Sans Mono among
// them, which is "monospace" on a Debian desktop that has fonts-noto-mono.
bool advancesAlike(const QFont& font) {
    const QFontMetrics metrics(font);
    // The narrow "i" is the yardstick: in a proportional face the "W" that follows already differs
    // and ends the loop.
    const int advance = metrics.horizontalAdvance(QLatin1Char('i'));
    for (const QChar c : QStringLiteral("WMm1l. _"))
        if (metrics.horizontalAdvance(c) != advance) return false;
    // A face that reports zero for everything would agree with itself, so a positive advance is
    // required as well.
    return advance > 0;
}

// Separates a sheet that picked the wrong face from a machine that has no monospaced face to pick.
// Advances are compared at the given pixel size, the one the notices use.
bool someInstalledFaceIsMonospaced(int pixels) {
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(pixels);
        if (advancesAlike(font)) return true;
    }
    return false;
}

// Member order matters: the resource folder is set before the view model is built and released
// after it is gone, and ctx refers to that view model.
class AboutSheetTest : public ::testing::Test {
protected:
    std::unique_ptr<AboutSheet> open() {
        auto sheet = std::make_unique<AboutSheet>(ctx);
        widgettest::host(*sheet, AboutSheet::kIdealSize);
        return sheet;
    }
    void writeNotices(const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete before a sheet reads it. Binary mode keeps the bytes as given.
        std::ofstream(resources.path() / "THIRD_PARTY_NOTICES.txt", std::ios::binary) << bytes;
    }
    void expand(QWidget& sheet) {
        // The disclosure is a toggle: a second call folds the notices away again.
        child<QToolButton>(sheet, "about.disclosure").click();
        widgets::flushPendingUpdates(sheet);
    }

    TempResources resources;
    Studio studio;
    RegionContext ctx{*studio.vm};
};

TEST_F(AboutSheetTest, OpensCollapsedAndExpandsToTheFileVerbatimSelectableInMonospace12) {
    writeNotices(kNotices);
    auto sheet = open();
    EXPECT_FALSE(sheet->showNotices());
    EXPECT_FALSE(shown(*sheet, "about.notices"));
    expand(*sheet);
    EXPECT_TRUE(sheet->showNotices());
    auto& notices = child<QPlainTextEdit>(*sheet, "about.notices");
    ASSERT_TRUE(notices.isVisible());
    EXPECT_EQ(notices.toPlainText(), QString::fromUtf8(kNotices));
    EXPECT_TRUE(notices.isReadOnly());
    EXPECT_TRUE(notices.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(notices.font().pixelSize(), 12);
    // Shown whole: the text area is as tall as its text.
    EXPECT_GE(notices.height(), 5 * notices.fontMetrics().lineSpacing());
    // The font is copied here but judged last, because a skip ends the test and would drop the
    // checks on collapsing.
    const QFont face = notices.font();
    expand(*sheet);
    EXPECT_FALSE(sheet->showNotices());
    EXPECT_FALSE(shown(*sheet, "about.notices"));

    // Skips only when neither this face nor an installed one is monospaced. If one is installed
    // and the sheet did not use it, the expectation below fails.
    if (!advancesAlike(face) && !someInstalledFaceIsMonospaced(face.pixelSize()))
        GTEST_SKIP() << "no monospaced typeface is installed";
    EXPECT_TRUE(advancesAlike(face)) << QFontInfo(face).family().toStdString();
}

// The attributions the build ships are laid out narrow enough that, at the sheet's
// smallest size, no line wraps (a wrapped table row would scatter its columns).
TEST(AboutSheetShippedNotices, NoLineWrapsAtTheMinimumSize) {
    Studio studio;
    RegionContext ctx{*studio.vm};
    AboutSheet sheet(ctx);
    widgettest::host(sheet, AboutSheet::kMinimumSize);
    child<QToolButton>(sheet, "about.disclosure").click();
    widgets::flushPendingUpdates(sheet);
    auto& notices = child<QPlainTextEdit>(sheet, "about.notices");
    // The fallback is a single short line that would pass the wrapping check without proving
    // anything, so it is ruled out first, as is a text of 20 lines or fewer.
    ASSERT_NE(notices.toPlainText(), kAboutTexts.noticesFallback.qIn(AppLanguage::spanish));
    ASSERT_GT(notices.document()->blockCount(), 20);
    for (QTextBlock block = notices.document()->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        // Each block is one line of the text, and lineCount tells how many rows it takes on
        // screen: a wrapped line gives 2 or more.
        EXPECT_LE(block.layout()->lineCount(), 1);
    }
}

TEST_F(AboutSheetTest, AMissingOrBrokenFileShowsTheFallbackLine) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    };
    // In the second case 0xC3 announces a two-byte character but 0x28 cannot continue one, and
    // 0xFF never occurs in UTF-8. The last case is 4,194,305 plain letters, one byte over 4 MiB,
    // so only its size can get it refused.
    const Case cases[] = {{"missing", std::nullopt},
                          {"invalid UTF-8", std::string("Avisos \xC3\x28 rotos \xFF\n")},
                          {"a folder", std::nullopt},
                          {"too large", std::string(4 * 1024 * 1024 + 1, 'a')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, file or folder. With the folder still there, the
        // large file could not be written and its case would pass for the wrong reason.
        std::filesystem::remove_all(resources.path() / "THIRD_PARTY_NOTICES.txt");
        if (c.bytes) writeNotices(*c.bytes);
        if (std::string(c.name) == "a folder")
            std::filesystem::create_directory(resources.path() / "THIRD_PARTY_NOTICES.txt");
        const QString es = thirdPartyNoticesText(AppLanguage::spanish);
        EXPECT_FALSE(es.contains('\n'));
        EXPECT_TRUE(es.contains("THIRD_PARTY_NOTICES.txt"));
        EXPECT_NE(es, thirdPartyNoticesText(AppLanguage::english));
        auto sheet = open();
        expand(*sheet);
        EXPECT_EQ(child<QPlainTextEdit>(*sheet, "about.notices").toPlainText(), es);
    }
}

TEST_F(AboutSheetTest, SizesFollowTheScaleExceptTheNoticesAndTheClose) {
    writeNotices(kNotices);
    // Set before the sheet exists, so the first half tests a sheet built at 200% and the second
    // half one that is rescaled while open.
    studio.vm->setUiScale(2.0);
    auto sheet = open();
    expand(*sheet);
    EXPECT_EQ(pixels(*sheet, "about.version"), 38);
    // 27 rather than 28 at double scale fits rounding after scaling: 13.5 gives 14 at 100% and 27
    // at 200%.
    EXPECT_EQ(pixels(*sheet, "about.tagline"), 27);
    EXPECT_EQ(pixels(*sheet, "about.disclosure"), 27);
    EXPECT_EQ(pixels(*sheet, "about.notices"), 12);
    EXPECT_EQ(pixels(*sheet, "about.close"), 20);
    studio.vm->setUiScale(1.0);
    widgets::flushPendingUpdates(*sheet);
    EXPECT_EQ(pixels(*sheet, "about.version"), 19);
    EXPECT_EQ(pixels(*sheet, "about.tagline"), 14);
    EXPECT_EQ(pixels(*sheet, "about.disclosure"), 14);
}

TEST_F(AboutSheetTest, ALanguageSwitchChangesOnlyTheTaglineAndTheTitle) {
    writeNotices(kNotices);
    auto sheet = open();
    expand(*sheet);
    EXPECT_EQ(text(*sheet, "about.version"), "Zorvane v1.0.0 (Build 1)");
    EXPECT_EQ(text(*sheet, "about.tagline"),
              "Estudio Nativo de Libros Vivos para Linux · QUARTZEL Software");
    EXPECT_EQ(text(*sheet, "about.disclosure"), "Aviso legal y atribuciones");
    studio.vm->toggleLanguage();
    widgets::flushPendingUpdates(*sheet);
    EXPECT_EQ(text(*sheet, "about.version"), "Zorvane v1.0.0 (Build 1)");
    EXPECT_EQ(text(*sheet, "about.tagline"),
              "Native Living Book Studio for Linux · QUARTZEL Software");
    EXPECT_EQ(text(*sheet, "about.disclosure"), "Legal notice and attributions");
    EXPECT_EQ(child<QPlainTextEdit>(*sheet, "about.notices").toPlainText(),
              QString::fromUtf8(kNotices));
}

TEST_F(AboutSheetTest, TheIconIsLeftOutWithoutArtwork) {
    {
        // The inner scope destroys this sheet before the artwork is added; the next one is opened
        // with the picture already in the folder.
        auto sheet = open();
        EXPECT_FALSE(shown(*sheet, "about.icon"));
    }
    resources.addImage("AppIconPreview", {128, 128});
    auto sheet = open();
    EXPECT_TRUE(shown(*sheet, "about.icon"));
    EXPECT_EQ(child(*sheet, "about.icon").size(), QSize(64, 64));
}

}  // namespace
}  // namespace zorv::sheettest
