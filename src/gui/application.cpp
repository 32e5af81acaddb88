#include "gui/application.h"

#include "gui/about_dialog.h"
#include "gui/main_window.h"
#include "gui/message_boxes.h"
#include "gui/server_config_dialog.h"
#include "gui/upload_window.h"

namespace tarnwick::gui {

namespace {
template <typename Window>
void create(std::unique_ptr<Window>& window) {
    runGuarded(nullptr, [&window] { window = std::make_unique<Window>(); });
}
}  // namespace

Application::Application() {
    create(mainWindow_);
    if (mainWindow_ != nullptr) {
        mainWindow_->show();
    }
    create(aboutDialog_);
    create(uploadWindow_);
    create(serverConfigDialog_);
    if (mainWindow_ != nullptr) {
        mainWindow_->setDialogs(
            {aboutDialog_.get(), uploadWindow_.get(), serverConfigDialog_.get()});
    }
}

// The members go in the reverse order of their declaration: the server configuration window
// first, the main window last.
Application::~Application() = default;

}  // namespace tarnwick::gui
