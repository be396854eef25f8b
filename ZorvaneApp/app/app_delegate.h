#pragma once

#include <QObject>
#include <QPointer>

#include "zorvane_view_model.h"

class QCoreApplication;
class QWidget;

namespace zorv::app {

// The application's duties around the window: activate it when it shows, and stop
// the engines of the live view model when the application is about to quit. It never
// keeps the view model alive.
class ZorvaneAppDelegate : public QObject {
    Q_OBJECT

public:
    explicit ZorvaneAppDelegate(QObject* parent = nullptr);

    // Follows the application's aboutToQuit.
    void attach(QCoreApplication& application);

    void windowShown(QWidget& window, ZorvaneViewModel& vm);
    void applicationWillTerminate();

    QPointer<ZorvaneViewModel> activeViewModel;
};

}  // namespace zorv::app
