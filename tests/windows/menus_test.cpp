// The window's menus and shortcuts.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "bookmark_popover.h"
#include "main_studio_view.h"
#include "main_studio_window.h"
#include "sheet_dialog.h"
#include "sheet_presenter.h"
#include "studio_button.h"
#include "top_bar.h"
#include "widget_test_support.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;

// Shows a real main window without putting it on screen, so that key presses, menu actions and
// popups can be tested against the view model. The tests send keys or trigger actions, then check
// the model directly and the window's own texts and states after a flush. The window works on the
// studio's view model by reference, so the Studio is declared first and outlives it. The
// constructor activates the window, and a test that moves to a sheet must activate that dialog
// itself.
struct Window {
    explicit Window(Studio& studio) : window(*studio.vm) {
        // Must be set before show(): Qt then lays the window out and counts it as visible, which
        // the isVisible() checks rely on, without mapping it on screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        // Shortcuts reach only the active window.
        QApplication::setActiveWindow(&window);
        flush();
    }
    void flush() { widgets::flushPendingUpdates(window); }
    MainStudioWindow window;
};

TEST(Menus, ShortcutsAreRegistered) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    using Keys = QList<QKeySequence>;
    EXPECT_EQ(w.window.undoAction()->shortcuts(), Keys{QKeySequence(QStringLiteral("Ctrl+Z"))});
    // Two sequences, because on many keyboards plus is Shift with the equals key, and Ctrl+=
    // spares the Shift. The list comparison also fixes their order. The extra parentheses keep the
    // macro from splitting its arguments at the comma between them.
    EXPECT_EQ(w.window.zoomInAction()->shortcuts(), (Keys{QKeySequence(QStringLiteral("Ctrl++")),
                                                          QKeySequence(QStringLiteral("Ctrl+="))}));
    EXPECT_EQ(w.window.zoomOutAction()->shortcuts(), Keys{QKeySequence(QStringLiteral("Ctrl+-"))});
    EXPECT_EQ(w.window.resetZoomAction()->shortcuts(),
              Keys{QKeySequence(QStringLiteral("Ctrl+0"))});
    EXPECT_EQ(w.window.languageAction()->shortcuts(),
              Keys{QKeySequence(QStringLiteral("Ctrl+Shift+L"))});
    EXPECT_EQ(w.window.quitAction()->shortcuts(), Keys{QKeySequence(QStringLiteral("Ctrl+Q"))});
    EXPECT_TRUE(w.window.aboutAction()->shortcuts().isEmpty());
    EXPECT_EQ(w.window.minimumSize(), QSize(1280, 820));
    // File first, as on every Linux desktop, then the application, Edit and View menus.
    QStringList titles;
    for (QAction* menu : w.window.menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(), "Archivo|Zorvane|Edición|Vista");
    // Comparing the whole list also proves that the File menu holds nothing besides Quit.
    EXPECT_EQ(w.window.fileMenu()->actions(), QList<QAction*>{w.window.quitAction()});
    EXPECT_EQ(w.window.quitAction()->text(), QStringLiteral("Salir"));
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Zorvane"));
}

TEST(Menus, UndoIsEnabledOnlyWhileAnOfferIsPending) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
    studio.vm->removeBook(studio.vm->books().front());
    // The action's enabled state follows the model only once pending updates have run, so it is
    // read after a flush. The book count below is read straight from the model and needs none.
    w.flush();
    EXPECT_TRUE(w.window.undoAction()->isEnabled());
    w.window.undoAction()->trigger();
    EXPECT_EQ(studio.vm->books().size(), 3u);
    w.flush();
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
}

TEST(Menus, ScaleTable) {
    struct Case {
        double from;
        // A pointer to the getter, not to an action, since the table is filled before any window
        // exists.
        QAction* (MainStudioWindow::*action)() const;
        double to;
    };
    // The first two cases are the ends of the range: zooming in at 2.0 and out at 1.0 changes
    // nothing. The last gives the step, 1.0 to 1.15.
    const Case cases[] = {{2.0, &MainStudioWindow::zoomInAction, 2.0},
                          {1.0, &MainStudioWindow::zoomOutAction, 1.0},
                          {1.6, &MainStudioWindow::resetZoomAction, 1.0},
                          {1.0, &MainStudioWindow::zoomInAction, 1.15}};
    for (const Case& c : cases) {
        // A new studio and window for each case, so no scale carries over from the one before.
        Studio studio(studiotest::threeBooks());
        Window w(studio);
        studio.vm->setUiScale(c.from);
        (w.window.*c.action)()->trigger();
        EXPECT_DOUBLE_EQ(studio.vm->uiScale(), c.to) << c.from;
    }
}

TEST(Menus, LanguageShortcutRetitlesEverythingAndWorksWhileASheetIsUp) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    EXPECT_EQ(w.window.viewMenu()->title(), QStringLiteral("Vista"));
    QTest::keySequence(&w.window, QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    w.flush();
    EXPECT_EQ(studio.vm->language(), AppLanguage::english);
    EXPECT_EQ(w.window.viewMenu()->title(), QStringLiteral("View"));
    EXPECT_EQ(w.window.editMenu()->title(), QStringLiteral("Edit"));
    // Nothing has been removed here, so the undo entry keeps this text even with no offer pending.
    EXPECT_EQ(w.window.undoAction()->text(), QStringLiteral("Undo remove book"));
    EXPECT_EQ(w.window.languageAction()->text(), QStringLiteral("Switch language (ES / EN)"));
    EXPECT_EQ(w.window.aboutAction()->text(), QStringLiteral("About Zorvane"));
    EXPECT_EQ(w.window.fileMenu()->title(), QStringLiteral("File"));
    EXPECT_EQ(w.window.quitAction()->text(), QStringLiteral("Quit"));

    studio.vm->setShowGuideSheet(true);
    w.flush();
    SheetDialog* dialog = w.window.presenter().dialog();
    ASSERT_NE(dialog, nullptr);
    // The sheet is a window of its own, and the main window's shortcuts do not fire while it is
    // active. The dialog therefore has to carry the very same action objects.
    EXPECT_TRUE(dialog->actions().contains(w.window.languageAction()));
    EXPECT_TRUE(dialog->actions().contains(w.window.zoomInAction()));
    EXPECT_TRUE(dialog->actions().contains(w.window.undoAction()));
    EXPECT_TRUE(dialog->actions().contains(w.window.quitAction()));
    QApplication::setActiveWindow(dialog);
    w.flush();
    QTest::keySequence(dialog, QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    // The second switch brings back Spanish, which shows that the key fired exactly once here.
    EXPECT_EQ(studio.vm->language(), AppLanguage::spanish);
    QTest::keySequence(dialog, QKeySequence(QStringLiteral("Ctrl+=")));
    EXPECT_DOUBLE_EQ(studio.vm->uiScale(), 1.15);
}

// The bookmark popup takes the keyboard while it is open; the window's shortcuts still
// work there, and the language switch changes its three texts at once.
TEST(Menus, ShortcutsWorkWhileTheBookmarkPopoverIsOpen) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    w.window.findChild<widgets::StudioButton*>(QStringLiteral("topBar.badge"))->click();
    w.flush();
    BookmarkPopover& popover = w.window.view().topBar().popover();
    ASSERT_TRUE(popover.isVisible());
    // Qt sends key presses to the active popup first, so this confirms that the keys below really
    // meet the popover and not the window.
    ASSERT_EQ(QApplication::activePopupWidget(), &popover);
    // Reads the labels anew on each call, so the same lambda serves before and after the switch.
    // The standard string makes a failed comparison readable.
    const auto texts = [&popover] {
        return QStringList{
            popover.findChild<widgets::WrapLabel*>(QStringLiteral("bookmarkPopover.title"))->text(),
            popover.findChild<widgets::WrapLabel*>(QStringLiteral("bookmarkPopover.explanation"))
                ->text(),
            popover.findChild<QLabel*>(QStringLiteral("bookmarkPopover.page"))->text()}
            .join(QLatin1Char('|'))
            .toStdString();
    };
    EXPECT_EQ(texts(),
              "Candado Anti-Spoiler|El modo Protagonista solo recuerda hasta la página 3 de 5.|"
              "Pág. 3 / 5");

    QTest::keySequence(&popover, QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    w.flush();
    EXPECT_EQ(studio.vm->language(), AppLanguage::english);
    EXPECT_TRUE(popover.isVisible());
    EXPECT_EQ(texts(),
              "Anti-Spoiler Lock|Protagonist mode only remembers up to page 3 of 5.|"
              "Pg. 3 / 5");
    QTest::keySequence(&popover, QKeySequence(QStringLiteral("Ctrl+=")));
    EXPECT_DOUBLE_EQ(studio.vm->uiScale(), 1.15);
}

// Ctrl+Q closes the window as its close button does (the application then quits), from
// the window, a sheet or the bookmark popup alike.
TEST(Menus, CtrlQClosesTheWindowFromAnywhere) {
    for (const char* from : {"window", "sheet", "popover"}) {
        SCOPED_TRACE(from);
        // Closing ends the window's use, so each starting point gets its own studio and window.
        Studio studio(studiotest::threeBooks());
        Window w(studio);
        QWidget* target = &w.window;
        // Converted to a string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(from) == "sheet") {
            studio.vm->setShowGuideSheet(true);
            w.flush();
            // The dialog is asked for only after the flush, once the request made through the
            // model has been presented.
            target = w.window.presenter().dialog();
            ASSERT_NE(target, nullptr);
            QApplication::setActiveWindow(target);
        } else if (std::string(from) == "popover") {
            w.window.findChild<widgets::StudioButton*>(QStringLiteral("topBar.badge"))->click();
            w.flush();
            target = &w.window.view().topBar().popover();
            ASSERT_TRUE(target->isVisible());
        }
        QTest::keySequence(target, QKeySequence(QStringLiteral("Ctrl+Q")));
        EXPECT_FALSE(w.window.isVisible());
    }
}

TEST(Menus, AFocusedTextFieldKeepsCtrlZForItsOwnUndo) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    // Leaves an undo offer pending, so that Ctrl+Z has two possible takers: the field and the
    // menu.
    studio.vm->removeBook(studio.vm->books().back());
    w.flush();
    // The view is the field's parent and deletes it with the window.
    auto* field = new QLineEdit(&w.window.view());
    field->show();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keySequence(field, QKeySequence(QStringLiteral("Ctrl+Z")));
    // A focused line edit claims Ctrl+Z before the shortcut is matched. It undoes the typing as
    // one step, so all of "abc" goes at once.
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(studio.vm->undoEntry()) << "the field's undo, not the menu's";
    EXPECT_EQ(studio.vm->books().size(), 2u);

    // With the focus off the field, the same keys reach the menu's action and the third book
    // returns.
    field->clearFocus();
    w.window.setFocus();
    QTest::keySequence(&w.window, QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(studio.vm->books().size(), 3u);
}

}  // namespace
}  // namespace zorv::windows
