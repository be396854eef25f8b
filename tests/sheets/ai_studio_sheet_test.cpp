/*
 * Exercises the assistant sheet against a view model whose home folder belongs to the test, so
 * connecting and saving write real files that can be read back. A test acts on a named child
 * widget, flushes pending updates, then compares the widgets, the view model and the disk. Edits
 * live in the view model and outlast a sheet, whereas the settings file changes on save. Failures
 * are expected twice: in the view model's status banner and, with the same words, inside the
 * sheet.
 */
#include "ai_studio_sheet.h"

#include <sys/stat.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest/QTest>
#include <fstream>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "fit_layout.h"
#include "sheet_parts.h"
#include "sheet_test_support.h"
#include "symbol_icon.h"

namespace zorv::sheettest {
namespace {

// The row tints asserted below: emerald once an assistant is connected, blue while it is not.
const QColor kEmerald(0x10, 0xB9, 0x81);
const QColor kBlue(0x2B, 0x8A, 0xFF);

// Asks the configurator itself for the path, so the tests follow it if the location changes.
std::filesystem::path opencodeFile(const Studio& studio) {
    return ZorvaneMCPAutoConfigurator::primaryConfigURL(ZorvAIAgentKind::opencode,
                                                        studio.home.path());
}

// A file that cannot be opened yields an empty string, so callers compare against known content.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AIStudioSheetTest : public ::testing::Test {
protected:
    // The default argument lets googletest construct the fixture without arguments, while a
    // derived fixture can pass options of its own, which must be ready before the studio member is
    // built.
    explicit AIStudioSheetTest(Studio::Options options = studiotest::threeBooks())
        : studio(std::move(options)) {}

    std::unique_ptr<AIStudioSheet> open(QSize size = AIStudioSheet::kIdealSize) {
        auto sheet = std::make_unique<AIStudioSheet>(ctx);
        widgettest::host(*sheet, size);
        return sheet;
    }
    void flush(QWidget& sheet) { widgets::flushPendingUpdates(sheet); }

    // The context is made from the studio's view model, so the studio has to be declared first and
    // outlive it.
    Studio studio;
    RegionContext ctx{*studio.vm};
};

TEST_F(AIStudioSheetTest, ShowsItsTextsInBothLanguages) {
    auto sheet = open();
    EXPECT_EQ(text(*sheet, "aiStudio.title"), "Estudio IA en 1 Clic (MCP)");
    EXPECT_EQ(text(*sheet, "aiStudio.pill.private.text"), "Acceso privado en tu equipo");
    EXPECT_EQ(text(*sheet, "aiStudio.assistantsHeading"), "Asistentes compatibles en tu equipo");
    EXPECT_EQ(text(*sheet, "aiStudio.connect.opencode"), "Conectar en 1 Clic");
    EXPECT_EQ(text(*sheet, "aiStudio.name.claudeDesktopAndCode"), "Claude Desktop y Claude Code");
    EXPECT_EQ(text(*sheet, "aiStudio.save"), "Guardar preferencias");
    EXPECT_EQ(child<QLineEdit>(*sheet, "aiStudio.endpoint").placeholderText(),
              "URL opcional de tu servicio visual para Nueva Toma");
    EXPECT_EQ(child(*sheet, "aiStudio.symbol").property("symbol").toString(),
              "sparkles.rectangle.stack.fill");
    EXPECT_EQ(child(*sheet, "aiStudio.close").accessibleName(), "Cerrar");

    // Switches the language under an open sheet; the flush lets the queued refresh reach the
    // labels before they are read.
    studio.vm->toggleLanguage();
    flush(*sheet);
    EXPECT_EQ(text(*sheet, "aiStudio.title"), "1-Click AI Studio (MCP)");
    EXPECT_EQ(text(*sheet, "aiStudio.subtitle"),
              "Connect your local assistants in read-only mode with anti-spoiler protection and "
              "Anchor Photo continuity.");
    EXPECT_EQ(text(*sheet, "aiStudio.pill.private.text"), "Private computer-only access");
    EXPECT_EQ(text(*sheet, "aiStudio.assistantsHeading"), "Compatible Assistants on your computer");
    EXPECT_EQ(text(*sheet, "aiStudio.connect.opencode"), "1-Click Connect");
    EXPECT_EQ(text(*sheet, "aiStudio.name.claudeDesktopAndCode"), "Claude Desktop & Claude Code");
    EXPECT_EQ(text(*sheet, "aiStudio.anchorLabel"),
              "Active Anchor Photo · Strip & Video Continuity");
    EXPECT_EQ(text(*sheet, "aiStudio.anchorLock.label"),
              "Always pass the book's Anchor Photo when generating strips or clips");
    EXPECT_EQ(text(*sheet, "aiStudio.save"), "Save preferences");
    EXPECT_EQ(text(*sheet, "aiStudio.bookTitle"), "Book a");
    EXPECT_EQ(child(*sheet, "aiStudio.close").accessibleName(), "Close");
}

TEST_F(AIStudioSheetTest, TypeSizesFollowTheScaleAndSymbolsStayFixed) {
    struct Case {
        double uiScale;
        int title, heading, control, badge;
    };
    // The rows for 2.0 and 2.5 are equal on purpose: type stops growing at 2.0. Sizes are not
    // exact doubles of the first row either, for example 16 becomes 31 and 14 becomes 27.
    const Case cases[] = {{1.0, 19, 16, 14, 13}, {2.0, 38, 31, 27, 25}, {2.5, 38, 31, 27, 25}};
    auto sheet = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiScale);
        studio.vm->setUiScale(c.uiScale);
        flush(*sheet);
        EXPECT_EQ(pixels(*sheet, "aiStudio.title"), c.title);
        EXPECT_EQ(pixels(*sheet, "aiStudio.assistantsHeading"), c.heading);
        EXPECT_EQ(pixels(*sheet, "aiStudio.visualHeading"), c.heading);
        EXPECT_EQ(pixels(*sheet, "aiStudio.subtitle"), c.control);
        EXPECT_EQ(pixels(*sheet, "aiStudio.name.opencode"), c.control);
        EXPECT_EQ(pixels(*sheet, "aiStudio.connect.opencode"), c.control);
        EXPECT_EQ(pixels(*sheet, "aiStudio.pill.readOnly.text"), c.badge);
        EXPECT_EQ(pixels(*sheet, "aiStudio.agentSubtitle.opencode"), c.badge);
        EXPECT_EQ(pixels(*sheet, "aiStudio.save"), 13);  // the standard button font
        EXPECT_EQ(child<widgets::SymbolIcon>(*sheet, "aiStudio.symbol").pixelSize(), 28);
        EXPECT_EQ(child<widgets::StudioButton>(*sheet, "aiStudio.close").font().pixelSize(), 20);
        EXPECT_EQ(child<widgets::SymbolIcon>(*sheet, "aiStudio.icon.opencode").pixelSize(), 18);
    }
}

TEST_F(AIStudioSheetTest, PillsShareARowWhenTheyFitAndStackWhenNot) {
    for (int width : {760, 400}) {
        SCOPED_TRACE(width);
        auto sheet = open({width, 660});
        auto& pills = child(*sheet, "aiStudio.pills");
        // The cast is unchecked, so the pills container must keep a FitLayout as its layout.
        auto* layout = static_cast<widgets::FitLayout*>(pills.layout());
        // States the general rule, wide exactly when the ideal width fits. The branches below then
        // pin each width to one outcome, so that both arrangements are really exercised whatever
        // the fonts measure.
        EXPECT_EQ(layout->isWide(), layout->idealWideWidth() <= pills.width());
        const int y0 = child(*sheet, "aiStudio.pill.readOnly").y();
        const int y1 = child(*sheet, "aiStudio.pill.private").y();
        const int y2 = child(*sheet, "aiStudio.pill.antiSpoiler").y();
        if (width == 760) {
            EXPECT_TRUE(layout->isWide());
            EXPECT_EQ(y0, y1);
            EXPECT_EQ(y1, y2);
        } else {
            EXPECT_FALSE(layout->isWide());
            // Stacked pills sit one pill height plus a 6 pixel gap apart.
            EXPECT_EQ(y1 - y0, child(*sheet, "aiStudio.pill.readOnly").height() + 6);
            EXPECT_LT(y1, y2);
        }
    }
}

TEST_F(AIStudioSheetTest, ShowingFillsTheRowsAndConnectWritesTheAssistantsFile) {
    // Empties the statuses first, so any rows found later must come from showing the sheet and not
    // from the studio's start-up.
    studio.vm->setAgentStatuses({});
    AIStudioSheet sheet(ctx);
    widgets::flushPendingUpdates(sheet);
    EXPECT_FALSE(has(sheet, "aiStudio.row.opencode"));  // only the heading before showing

    // Hosting shows the sheet, and that is the step expected to fill in the rows.
    widgettest::host(sheet, AIStudioSheet::kIdealSize);
    std::vector<QString> rows;
    for (auto* card : sheet.findChildren<widgets::CardFrame*>()) {
        if (card->objectName().startsWith("aiStudio.row.")) rows.push_back(card->objectName());
    }
    EXPECT_EQ(rows,
              (std::vector<QString>{"aiStudio.row.antigravity", "aiStudio.row.claudeDesktopAndCode",
                                    "aiStudio.row.chatgptCodex", "aiStudio.row.opencode"}));
    // Laid out in agent order already in the first capture.
    EXPECT_LT(child(sheet, "aiStudio.row.antigravity").y(),
              child(sheet, "aiStudio.row.opencode").y());

    // These references are used across both clicks, so a status change has to update the row's
    // widgets in place. Rebuilding the rows would leave them dangling.
    auto& button = child<QPushButton>(sheet, "aiStudio.connect.opencode");
    auto& icon = child<widgets::SymbolIcon>(sheet, "aiStudio.icon.opencode");
    EXPECT_EQ(icon.tint(), kBlue);
    button.click();
    widgets::flushPendingUpdates(sheet);
    EXPECT_TRUE(std::filesystem::exists(opencodeFile(studio)));
    EXPECT_EQ(icon.tint(), kEmerald);
    EXPECT_EQ(button.text(), "Conectado");
    EXPECT_EQ(button.property("symbol").toString(), "checkmark.circle.fill");
    EXPECT_EQ(button.property("tint").value<QColor>(), kEmerald);

    // The same button now undoes the connection: tint, label and symbol must all return to their
    // first state, with no failure shown.
    button.click();
    widgets::flushPendingUpdates(sheet);
    EXPECT_EQ(icon.tint(), kBlue);
    EXPECT_EQ(button.text(), "Conectar en 1 Clic");
    EXPECT_EQ(button.property("symbol").toString(), "link.badge.plus");
    EXPECT_FALSE(shown(sheet, "aiStudio.failure"));
}

// Starts the studio with an assistant file that exists but has an unusable shape, to check that a
// failed connect leaves it alone.
class AIStudioBrokenFileTest : public AIStudioSheetTest {
protected:
    AIStudioBrokenFileTest() : AIStudioSheetTest(options()) {}
    // Static because it runs while the base class is still being initialised, when no member
    // function may be called on the object yet.
    static Studio::Options options() {
        Studio::Options options;
        options.prepareHome = [](const std::filesystem::path& home) {
            const auto file =
                ZorvaneMCPAutoConfigurator::primaryConfigURL(ZorvAIAgentKind::opencode, home);
            std::filesystem::create_directories(file.parent_path());
            // Well-formed JSON, but with an array at the root, which has no keys to hold settings.
            // The failure thus comes from the shape of the content and not from its syntax.
            std::ofstream(file) << "[1, 2, 3]";
        };
        return options;
    }
};

TEST_F(AIStudioBrokenFileTest, ABrokenFileKeepsTheRowAndShowsTheErrorInTheSheetToo) {
    auto sheet = open();
    auto& button = child<QPushButton>(*sheet, "aiStudio.connect.opencode");
    button.click();
    flush(*sheet);
    EXPECT_EQ(button.text(), "Conectar en 1 Clic");
    EXPECT_EQ(child<widgets::SymbolIcon>(*sheet, "aiStudio.icon.opencode").tint(), kBlue);
    ASSERT_TRUE(studio.vm->statusBanner());
    // Searching backwards from position 0 can match at the very start or not at all, so the result
    // 0 means the banner begins with this text. The rest of the message is left open.
    EXPECT_EQ(studio.vm->statusBanner()->rfind("No se pudo leer el archivo de configuración ", 0),
              0u);
    // The user's file must survive the failed attempt byte for byte.
    EXPECT_EQ(read(opencodeFile(studio)), "[1, 2, 3]");
    ASSERT_TRUE(shown(*sheet, "aiStudio.failure"));
    EXPECT_EQ(text(*sheet, "aiStudio.failure.text").toStdString(), *studio.vm->statusBanner());
}

TEST_F(AIStudioSheetTest, EditsStayInTheViewModelUntilSaveWritesThemPrivately) {
    const std::filesystem::path file =
        VisualStudioEndpointConfig::defaultConfigURL(studio.home.path());
    // Saves once up front so that a settings file with known content exists; the later comparison
    // then shows that editing alone writes nothing.
    studio.vm->saveVisualStudioConfig();
    const std::string before = read(file);
    {
        // The scope destroys the first sheet with its edits unsaved. The reopened one can then
        // show them just by reading the view model.
        auto sheet = open();
        auto& field = child<QLineEdit>(*sheet, "aiStudio.endpoint");
        // Types key by key, as a user would, and the field is read again after the flush to check
        // that the refresh keeps the typed text.
        QTest::keyClicks(&field, "http://localhost:7860");
        child<QCheckBox>(*sheet, "aiStudio.anchorLock").click();
        flush(*sheet);
        EXPECT_EQ(studio.vm->visualStudioConfig().endpointURL, "http://localhost:7860");
        EXPECT_FALSE(studio.vm->visualStudioConfig().includeAnchorPhotoLock);
        EXPECT_EQ(field.text(), "http://localhost:7860");
    }
    EXPECT_EQ(read(file), before);

    auto reopened = open();
    EXPECT_EQ(child<QLineEdit>(*reopened, "aiStudio.endpoint").text(), "http://localhost:7860");
    EXPECT_FALSE(child<QCheckBox>(*reopened, "aiStudio.anchorLock").isChecked());
    child<QPushButton>(*reopened, "aiStudio.save").click();
    flush(*reopened);
    // Loads from disk instead of asking the view model, which already held the value before the
    // save.
    EXPECT_EQ(VisualStudioEndpointConfig::load(file).endpointURL, "http://localhost:7860");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits from the mode. What remains must be 0600: read and write
    // for the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(studio.vm->statusBanner(),
              "Configuración de Estudio IA guardada con protección privada.");
    EXPECT_FALSE(shown(*reopened, "aiStudio.failure"));
}

// A plain file occupies the name of a parent folder, so the save fails on the file system itself,
// and the sheet must repeat the banner's message.
TEST(AIStudioSheetSave, AFailedSaveShowsTheErrorInTheSheet) {
    Studio::Options options;
    options.prepareHome = [](const std::filesystem::path& home) {
        std::ofstream(home / ".local") << "file";  // the settings folder cannot be made
    };
    Studio studio(options);
    RegionContext ctx{*studio.vm};
    AIStudioSheet sheet(ctx);
    widgettest::host(sheet, AIStudioSheet::kIdealSize);
    child<QPushButton>(sheet, "aiStudio.save").click();
    widgets::flushPendingUpdates(sheet);
    ASSERT_TRUE(shown(sheet, "aiStudio.failure"));
    EXPECT_EQ(text(sheet, "aiStudio.failure.text").toStdString(), *studio.vm->statusBanner());
}

TEST(AIStudioSheetAnchor, TheCardAndPhotoFollowTheBookAndItsImage) {
    struct Case {
        bool book;
        bool image;
        bool card;
        bool photo;
    };
    // The card depends on the book alone, and the photo needs the book and the image together. The
    // middle row shows that a missing image hides the photo but keeps the card.
    const Case cases[] = {
        {false, false, false, false}, {true, false, true, false}, {true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.book << c.image);
        // Everything is rebuilt for each case, with the image in place before the studio and
        // sheet, so no case sees the artwork or book of another.
        TempResources resources;
        if (c.image) resources.addImage("studio_hero");
        Studio studio(c.book ? studiotest::threeBooks() : Studio::Options{});
        RegionContext ctx{*studio.vm};
        AIStudioSheet sheet(ctx);
        widgettest::host(sheet, AIStudioSheet::kIdealSize);
        EXPECT_EQ(shown(sheet, "aiStudio.anchorCard"), c.card);
        EXPECT_EQ(shown(sheet, "aiStudio.anchorPhoto"), c.photo);
        if (c.card) {
            EXPECT_EQ(text(sheet, "aiStudio.era"), "Época");
            EXPECT_EQ(text(sheet, "aiStudio.appearance"), "Aspecto");
        }
    }
}

}  // namespace
}  // namespace zorv::sheettest
