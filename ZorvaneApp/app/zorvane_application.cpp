/*
 * Builds the view model and the window on first use and keeps both for later calls. show() asks
 * for the window, which asks for the view model, so the view model exists before the window that
 * refers to it. If the services bring no file picker, one is made here and later given the window
 * as its parent.
 */
#include "zorvane_application.h"

#include "main_studio_window.h"
#include "qt_file_picker.h"

namespace zorv::app {
namespace {

constexpr QSize kFirstSize{1400, 880};

}  // namespace

ZorvaneApplication::ZorvaneApplication(ZorvaneAppDelegate& delegate, StudioServices services)
    : m_delegate(delegate), m_services(std::move(services)) {}

ZorvaneApplication::~ZorvaneApplication() {
    // The window observes the view model: it goes first.
    m_window.reset();
    m_vm.reset();
}

ZorvaneViewModel& ZorvaneApplication::viewModel() {
    if (!m_vm) {
        // The picker is added to a copy, so m_services stays as the caller gave it.
        StudioServices services = m_services;
        if (!services.filePicker) {
            m_picker = std::make_shared<QtFilePicker>();
            services.filePicker = m_picker;
        }
        m_vm = std::make_unique<ZorvaneViewModel>(nullptr, true, true, services);
    }
    return *m_vm;
}

windows::MainStudioWindow& ZorvaneApplication::window() {
    if (!m_window) {
        ZorvaneViewModel& vm = viewModel();
        m_window = std::make_unique<windows::MainStudioWindow>(vm);
        // m_picker stays null when the caller supplied a picker; that one is not touched.
        if (m_picker) m_picker->setParentWindow(m_window.get());
        // The lambda reads both members when the signal fires; both are set before this connection
        // is made.
        QObject::connect(m_window.get(), &windows::MainStudioWindow::shown, &m_delegate,
                         [this] { m_delegate.windowShown(*m_window, *m_vm); });
        m_window->resize(kFirstSize);
    }
    return *m_window;
}

void ZorvaneApplication::show() { window().show(); }

}  // namespace zorv::app
