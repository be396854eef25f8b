#pragma once

#include <QMainWindow>

#include "refresh_scheduler.h"
#include "zorvane_view_model.h"

class QAction;
class QMenu;

namespace zorv::windows {

class MainStudioView;
class SheetPresenter;

// The studio's only window: its menus and shortcuts, the studio view as its content
// and the presenter of the sheets.
class MainStudioWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainStudioWindow(ZorvaneViewModel& vm, QWidget* parent = nullptr);
    ~MainStudioWindow() override;

    MainStudioView& view() { return *m_view; }
    SheetPresenter& presenter() { return *m_presenter; }

    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* appMenu() const { return m_appMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    QAction* quitAction() const { return m_quit; }
    QAction* aboutAction() const { return m_about; }
    QAction* undoAction() const { return m_undo; }
    QAction* zoomInAction() const { return m_zoomIn; }
    QAction* zoomOutAction() const { return m_zoomOut; }
    QAction* resetZoomAction() const { return m_resetZoom; }
    QAction* languageAction() const { return m_language; }

    void refreshMenus();

signals:
    // Each time the window shows: the application activates it and hands the view
    // model on.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler m_scheduler;
    MainStudioView* m_view;
    SheetPresenter* m_presenter;
    QMenu* m_fileMenu;
    QMenu* m_appMenu;
    QMenu* m_editMenu;
    QMenu* m_viewMenu;
    QAction* m_quit;
    QAction* m_about;
    QAction* m_undo;
    QAction* m_zoomIn;
    QAction* m_zoomOut;
    QAction* m_resetZoom;
    QAction* m_language;
};

}  // namespace zorv::windows
