/*
 * Brings a shown window to the front and, at aboutToQuit, tells the last recorded view model to
 * stop its background services.
 */
#include "app_delegate.h"

#include <QCoreApplication>
#include <QWidget>

namespace zorv::app {

ZorvaneAppDelegate::ZorvaneAppDelegate(QObject* parent) : QObject(parent) {}

void ZorvaneAppDelegate::attach(QCoreApplication& application) {
    connect(&application, &QCoreApplication::aboutToQuit, this,
            &ZorvaneAppDelegate::applicationWillTerminate);
}

void ZorvaneAppDelegate::windowShown(QWidget& window, ZorvaneViewModel& vm) {
    window.raise();
    window.activateWindow();
    activeViewModel = &vm;
}

void ZorvaneAppDelegate::applicationWillTerminate() {
    // The QPointer is null before a window is shown and again once the view model is destroyed;
    // quitting then does nothing.
    if (activeViewModel) activeViewModel->shutdownBackgroundServices();
}

}  // namespace zorv::app
