/*
 * Builds the studio's main window: the central view, the menu bar and the keyboard shortcuts. Each
 * action is created once without text, placed in a menu, added to the window and connected to a
 * view model call or to close(). refreshMenus() then supplies the titles in the current language
 * and the enabled state of undo, first from the constructor and later through the scheduler. The
 * same action objects are also given to the sheet presenter and the bookmark popover, so a change
 * to one shows in all those places.
 */
#include "main_studio_window.h"

#include <QAction>
#include <QMenuBar>
#include <QShowEvent>

#include "bookmark_popover.h"
#include "main_studio_view.h"
#include "sheet_presenter.h"
#include "studio_text.h"
#include "top_bar.h"

namespace zorv::windows {
namespace {

// The same in both languages, so it is set once in the constructor and refreshMenus() leaves it
// alone.
constexpr const char* kTitle = "Zorvane";
// Linux desktops expect File > Quit (Ctrl+Q) of every application.
constexpr TextPair kFileMenu{"Archivo", "File"};
constexpr TextPair kQuit{"Salir", "Quit"};
constexpr TextPair kAppMenu{"Zorvane", "Zorvane"};
constexpr TextPair kAbout{"Acerca de Zorvane", "About Zorvane"};
constexpr TextPair kEditMenu{"Edición", "Edit"};
constexpr TextPair kUndo{"Deshacer quitar libro", "Undo remove book"};
constexpr TextPair kViewMenu{"Vista", "View"};
constexpr TextPair kZoomIn{"Aumentar texto (A+)", "Increase text (A+)"};
constexpr TextPair kZoomOut{"Reducir texto (A-)", "Decrease text (A-)"};
constexpr TextPair kReset{"Restablecer 100%", "Reset 100%"};
constexpr TextPair kLanguage{"Cambiar idioma (ES / EN)", "Switch language (ES / EN)"};

constexpr QSize kMinimumSize{1280, 820};

// The parent owns the action. Its text stays empty until refreshMenus() runs, so a new action
// needs a line there as well. The name is read as Latin-1, so keep it to plain ASCII.
QAction* makeAction(QObject* parent, const char* name) {
    auto* action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

MainStudioWindow::MainStudioWindow(ZorvaneViewModel& vm, QWidget* parent)
    : QMainWindow(parent), m_vm(vm), m_scheduler([this] { refreshMenus(); }) {
    setObjectName(QStringLiteral("mainStudioWindow"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setMinimumSize(kMinimumSize);
    // Created without a parent; setCentralWidget() takes ownership, and the window deletes it.
    m_view = new MainStudioView(vm);
    setCentralWidget(m_view);

    m_quit = makeAction(this, "menu.quit");
    m_quit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q)});
    m_about = makeAction(this, "menu.about");
    m_undo = makeAction(this, "menu.undo");
    m_undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m_zoomIn = makeAction(this, "menu.zoomIn");
    // On many layouts plus is typed as Shift and the equals key, so Ctrl with the unshifted equals
    // key zooms in too.
    m_zoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOut = makeAction(this, "menu.zoomOut");
    m_zoomOut->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    m_resetZoom = makeAction(this, "menu.resetZoom");
    m_resetZoom->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_0)});
    m_language = makeAction(this, "menu.language");
    m_language->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)});

    // The menus start with empty titles, which refreshMenus() fills in at the end of the
    // constructor.
    m_fileMenu = menuBar()->addMenu(QString());
    m_fileMenu->setObjectName(QStringLiteral("menu.file"));
    m_fileMenu->addAction(m_quit);
    m_appMenu = menuBar()->addMenu(QString());
    m_appMenu->setObjectName(QStringLiteral("menu.app"));
    m_appMenu->addAction(m_about);
    m_editMenu = menuBar()->addMenu(QString());
    m_editMenu->setObjectName(QStringLiteral("menu.edit"));
    m_editMenu->addAction(m_undo);
    m_viewMenu = menuBar()->addMenu(QString());
    m_viewMenu->setObjectName(QStringLiteral("menu.view"));
    m_viewMenu->addAction(m_zoomIn);
    m_viewMenu->addAction(m_zoomOut);
    m_viewMenu->addAction(m_resetZoom);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_language);
    // The menu bar only shows the actions; the window carries their shortcuts, so they
    // also work while the menu bar is hidden.
    addActions({m_quit, m_about, m_undo, m_zoomIn, m_zoomOut, m_resetZoom, m_language});

    // The same as closing the window: the application then quits and stops the engines.
    connect(m_quit, &QAction::triggered, this, &QWidget::close);
    // These lambdas capture the view model by reference and run long after the constructor
    // returns, so the view model must outlive the window. Passing this as the context drops the
    // connections when the window is destroyed.
    connect(m_about, &QAction::triggered, this, [&vm] { vm.setShowAboutSheet(true); });
    connect(m_undo, &QAction::triggered, this, [&vm] { vm.undoRemoveBook(); });
    connect(m_zoomIn, &QAction::triggered, this, [&vm] { vm.zoomIn(); });
    connect(m_zoomOut, &QAction::triggered, this, [&vm] { vm.zoomOut(); });
    connect(m_resetZoom, &QAction::triggered, this, [&vm] { vm.resetZoom(); });
    connect(m_language, &QAction::triggered, this, [&vm] { vm.toggleLanguage(); });

    m_presenter = new SheetPresenter(vm, this, this);
    // A window-modal sheet blocks the window's shortcuts, and the bookmark popup takes
    // the keyboard while it is open: both carry these too.
    const QList<QAction*> shortcuts{m_quit, m_undo, m_zoomIn, m_zoomOut, m_resetZoom, m_language};
    // m_about has no shortcut and is left out of the list. An action that gains a shortcut must be
    // added to the list to work over a sheet or the popup.
    m_presenter->setSheetActions(shortcuts);
    m_view->topBar().popover().addActions(shortcuts);

    // Zoom changes are not watched, because no menu text or state set in refreshMenus() depends on
    // the scale.
    m_scheduler.watch(&vm, &ZorvaneViewModel::languageWillChange,
                      &ZorvaneViewModel::undoEntryWillChange);
    refreshMenus();
}

MainStudioWindow::~MainStudioWindow() = default;

void MainStudioWindow::refreshMenus() {
    const AppLanguage lang = m_vm.language();
    m_fileMenu->setTitle(kFileMenu.qIn(lang));
    m_quit->setText(kQuit.qIn(lang));
    m_appMenu->setTitle(kAppMenu.qIn(lang));
    m_about->setText(kAbout.qIn(lang));
    m_editMenu->setTitle(kEditMenu.qIn(lang));
    m_undo->setText(kUndo.qIn(lang));
    // With no undo entry the action is disabled, which greys the menu item and also stops its
    // Ctrl+Z shortcut from triggering it, wherever the action was added.
    m_undo->setEnabled(m_vm.undoEntry().has_value());
    m_viewMenu->setTitle(kViewMenu.qIn(lang));
    m_zoomIn->setText(kZoomIn.qIn(lang));
    m_zoomOut->setText(kZoomOut.qIn(lang));
    m_resetZoom->setText(kReset.qIn(lang));
    m_language->setText(kLanguage.qIn(lang));
}

// A spontaneous show event comes from the window system, for example when a minimised window is
// restored, and is not reported. shown() follows a show made by the program, so hiding the window
// and showing it again emits it a second time; receivers must not assume it comes once.
void MainStudioWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) emit shown();
}

}  // namespace zorv::windows
