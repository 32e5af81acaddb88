#pragma once

#include <memory>

namespace tarnwick::gui {

class AboutDialog;
class MainWindow;
class ServerConfigDialog;
class UploadWindow;

// The program's long-lived windows, owned for the whole run: the main window, and the About,
// upload and server configuration windows that it shows modally and is handed at creation.
class Application {
  public:
    // Creates the windows in their order: the main window (shown at the end of its creation,
    // after it has made sure the configuration file exists), the About window, the upload window
    // and the server configuration window. An error while one is created is shown in the
    // standard error box, that window is missing and creation goes on.
    Application();
    // Frees the windows in the reverse order.
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The windows; null for one whose creation failed.
    MainWindow* mainWindow() const { return mainWindow_.get(); }
    AboutDialog* aboutDialog() const { return aboutDialog_.get(); }
    UploadWindow* uploadWindow() const { return uploadWindow_.get(); }
    ServerConfigDialog* serverConfigDialog() const { return serverConfigDialog_.get(); }

  private:
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<AboutDialog> aboutDialog_;
    std::unique_ptr<UploadWindow> uploadWindow_;
    std::unique_ptr<ServerConfigDialog> serverConfigDialog_;
};

}  // namespace tarnwick::gui
