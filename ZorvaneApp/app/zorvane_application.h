#pragma once

#include <memory>

#include "app_delegate.h"
#include "zorvane_view_model.h"

namespace zorv::windows {
class MainStudioWindow;
}

namespace zorv::app {

class QtFilePicker;

// The application value: the one view model of the run, made the first time the
// window or the menus need it, and the studio window over it.
class ZorvaneApplication {
public:
    // `services` empty: the user's home, the real engines and the QFileDialog picker.
    explicit ZorvaneApplication(ZorvaneAppDelegate& delegate, StudioServices services = {});
    ~ZorvaneApplication();

    ZorvaneViewModel& viewModel();
    windows::MainStudioWindow& window();
    // Shows the window at its first size.
    void show();

private:
    ZorvaneAppDelegate& m_delegate;
    StudioServices m_services;
    std::shared_ptr<QtFilePicker> m_picker;
    std::unique_ptr<ZorvaneViewModel> m_vm;
    std::unique_ptr<windows::MainStudioWindow> m_window;
};

}  // namespace zorv::app
