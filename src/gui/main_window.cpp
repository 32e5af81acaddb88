#include "gui/main_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "base/file_io.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"
#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/message_boxes.h"
#include "gui/messages.h"
#include "gui/progress_window.h"
#include "gui/publish_commands.h"
#include "gui/server_config_dialog.h"
#include "gui/upload_window.h"
#include "gui/version_text.h"
#include "gui/window_habits.h"
#include "gui/window_look.h"
#include "ui_main_window.h"

namespace tarnwick::gui {

namespace {
const QString kHelpFileName = QStringLiteral("Tarnwick.chm");
const QString kGuideFileName = QStringLiteral("help/index.html");

// The menu bar's style: a separator pushes the menus after it to the right end of the bar, and
// Alt pressed alone selects the first menu, whatever the desktop's style does.
class MenuBarStyle : public QProxyStyle {
  public:
    explicit MenuBarStyle(QObject* owner) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DrawMenuBarSeparator || hint == SH_MenuBar_AltKeyNavigation) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The "Pomoc" tool button's picture stands this many pixels from the button's left edge instead
// of in its middle.
constexpr int kHelpPictureMargin = 3;

// Puts the button's picture `margin` pixels from its left edge: the picture is widened on its
// right to the button's width less a margin on each side, which the button then centres.
void setPictureMargin(QToolButton* button, int margin) {
    const QSize glyph = button->iconSize();
    QPixmap widened(button->width() - 2 * margin, glyph.height());
    widened.fill(Qt::transparent);
    QPainter(&widened).drawPixmap(0, 0, button->icon().pixmap(glyph));
    button->setIcon(QIcon(widened));
    button->setIconSize(widened.size());
}

// Shows one of the long-lived windows modally; what the showing returns is not used.
void showModally(QWidget* owner, QDialog* window) {
    runGuarded(owner, [window] {
        if (window != nullptr) {
            window->exec();
        }
    });
}
}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()) {
    ui_->setupUi(this);
    setWindowTitle(withVersion(windowTitle()));
    setToolButtonAction(ui_->serverConfigToolButton, ui_->configureServersAction);
    setToolButtonAction(ui_->pickAdifToolButton, ui_->pickAdifAction);
    setToolButtonAction(ui_->createLogToolButton, ui_->createLogAction);
    setToolButtonAction(ui_->splitLogToolButton, ui_->splitLogAction);
    setToolButtonAction(ui_->uploadToolButton, ui_->openUploadWindowAction);
    setToolButtonAction(ui_->helpToolButton, ui_->showHelpAction);
    setToolButtonAction(ui_->aboutToolButton, ui_->showAboutAction);
    setToolButtonAction(ui_->publishToolButton, ui_->publishAction);
    setClosePicture(ui_->closeButton);
    // The status bar below the window's fixed client area.
    setFont(windowFont());
    resize(width(), ui_->mainMenu->sizeHint().height() + ui_->centralwidget->minimumHeight() +
                        ui_->statusBar->sizeHint().height());
    applyWindowLook(this);

    adifFileDialog_ = newAdifFileDialog(this, QFileDialog::ExistingFile);
    connectCommands();
    setPictureMargin(ui_->helpToolButton, kHelpPictureMargin);
    ui_->adifPathEdit->installEventFilter(this);
    // A file dropped anywhere on the window, the edit boxes too, is picked.
    setAcceptDrops(true);
    ui_->adifPathEdit->setAcceptDrops(false);
    ui_->logPathEdit->setAcceptDrops(false);
    ui_->pickAdifButton->setFocus();

    putHelpMenuAtTheRight();
    runGuarded(this, [] { tarnwick::ensureConfigFile(tarnwick::configDir()); });
    // Automatic publishing left on goes on once the window is up.
    QTimer::singleShot(0, publishing_, &PublishCommands::resumeRememberedChoice);
}

MainWindow::~MainWindow() = default;

void MainWindow::setDialogs(const Dialogs& dialogs) {
    for (QObject* old :
         {static_cast<QObject*>(dialogs_.upload), static_cast<QObject*>(dialogs_.serverConfig)}) {
        if (old != nullptr) {
            disconnect(old, nullptr, publishing_, nullptr);
        }
    }
    dialogs_ = dialogs;
    if (dialogs_.upload != nullptr) {
        connect(dialogs_.upload, &UploadWindow::stationChoicesSaved, publishing_,
                &PublishCommands::choicesChanged);
    }
    if (dialogs_.serverConfig != nullptr) {
        connect(dialogs_.serverConfig, &ServerConfigDialog::settingsSaved, publishing_,
                &PublishCommands::choicesChanged);
    }
}

// Each command is one action, connected once; the buttons trigger it, as its tool button and
// its menu item do.
void MainWindow::connectCommands() {
    connect(ui_->pickAdifAction, &QAction::triggered, this, &MainWindow::chooseAdifFile);
    connect(ui_->createLogAction, &QAction::triggered, this, &MainWindow::createLogFile);
    connect(ui_->splitLogAction, &QAction::triggered, this, &MainWindow::splitLogFile);
    connect(ui_->openUploadWindowAction, &QAction::triggered, this, &MainWindow::openUploadWindow);
    connect(ui_->configureServersAction, &QAction::triggered, this, &MainWindow::configureServers);
    connect(ui_->showAboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui_->showHelpAction, &QAction::triggered, this, &MainWindow::showHelp);
    connect(ui_->quitAction, &QAction::triggered, qApp, &QCoreApplication::quit);
    publishing_ = new PublishCommands(this, ui_->publishAction, ui_->automaticPublishAction,
                                      {
                                          .adifFile = [this] { return ui_->adifPathEdit->text(); },
                                          .chooseStation =
                                              [this](const std::function<bool()>& publish) {
                                                  if (dialogs_.upload != nullptr) {
                                                      dialogs_.upload->servePublish(publish);
                                                  }
                                              },
                                          .uploadLog =
                                              [this](const QString& line) {
                                                  if (dialogs_.upload != nullptr) {
                                                      dialogs_.upload->appendPublishLine(line);
                                                  }
                                              },
                                          .ended =
                                              [this](const tarnwick::PublishReport& last) {
                                                  if (dialogs_.upload != nullptr) {
                                                      dialogs_.upload->publishEnded(last);
                                                  }
                                              },
                                      });

    const std::pair<QPushButton*, QAction*> buttons[] = {
        {ui_->pickAdifButton, ui_->pickAdifAction},
        {ui_->createLogButton, ui_->createLogAction},
        {ui_->splitLogButton, ui_->splitLogAction},
        {ui_->uploadButton, ui_->openUploadWindowAction},
        {ui_->closeButton, ui_->quitAction},
    };
    for (const auto& [button, action] : buttons) {
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    }
}

// "&Pomoc" stands at the right end of the menu bar, in the same bar as "&Plik": the menu bar's
// style right-aligns the menus after a separator, so that Alt+P (the first menu with the
// letter), Alt alone, F10 and Left/Right treat both as one bar, as on Windows.
void MainWindow::putHelpMenuAtTheRight() {
    QMenuBar* bar = ui_->mainMenu;
    bar->setStyle(new MenuBarStyle(bar));
    bar->insertSeparator(ui_->helpMenu->menuAction());
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, bar,
            [bar, file = ui_->fileMenu] { bar->setActiveAction(file->menuAction()); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->adifPathEdit && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
            ui_->createLogAction->trigger();
            return true;  // the edit box never sees it
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::chooseAdifFile() {
    runGuarded(this, [this] {
        resetAdifFilter(adifFileDialog_);
        adifFileDialog_->selectFile(pickedAdifFile_);
        if (adifFileDialog_->exec() == QDialog::Accepted &&
            !adifFileDialog_->selectedFiles().isEmpty()) {
            pickAdifFile(adifFileDialog_->selectedFiles().first());
        }
        ui_->adifPathEdit->setText(pickedAdifFile_);
    });
}

void MainWindow::pickAdifFile(const QString& path) {
    pickedAdifFile_ = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Qt's dialog leaves the current directory alone; here a confirmed choice makes the chosen
    // file's folder current, and LOG splitting writes its TXT files there.
    QDir::setCurrent(QFileInfo(pickedAdifFile_).absolutePath());
    ui_->adifPathEdit->setText(pickedAdifFile_);
    publishing_->choicesChanged();
}

namespace {
// The one local ".adi" file (extension in any case) that a drop carries, or an empty text.
QString droppedAdifFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return {};
    }
    const QUrl url = data->urls().first();
    const QFileInfo file(url.toLocalFile());
    if (!url.isLocalFile() ||
        file.suffix().compare(QStringLiteral("adi"), Qt::CaseInsensitive) != 0 || !file.isFile()) {
        return {};
    }
    return file.absoluteFilePath();
}
}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedAdifFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedAdifFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    pickAdifFile(path);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && publishing_ != nullptr) {
        // Hidden after the state change has been handled.
        QTimer::singleShot(0, publishing_, [this] {
            if (isMinimized()) {
                publishing_->minimiseToTray();
            }
        });
    }
}

void MainWindow::createLogFile() {
    runGuarded(this, [this] {
        const tarnwick::LogCreationResult result = tarnwick::createLogFile(
            ui_->adifPathEdit->text().toStdString(), progressWindowFactory(), &adifLineCounts_);
        switch (result.outcome) {
            case tarnwick::LogCreationResult::Outcome::NoAdifPath:
                showRefusal(this, QString::fromUtf8(tarnwick::kNoAdifSelected));
                break;
            case tarnwick::LogCreationResult::Outcome::AdifNotFound:
                showRefusal(this, QString::fromStdString(result.message));
                break;
            case tarnwick::LogCreationResult::Outcome::Created:
                // Only a LOG name derived from the ADIF name goes into the LOG path box.
                if (result.logPathDerived) {
                    ui_->logPathEdit->setText(QString::fromStdString(result.logFileName));
                }
                showInformation(this, QString::fromUtf8(tarnwick::kLogCreated));
                break;
        }
    });
}

// The progress bar is sized by the picked ADIF file; when none was picked (the path was typed)
// or it is gone since, by the LOG file itself.
void MainWindow::splitLogFile() {
    runGuarded(this, [this] {
        const std::string logPath = ui_->logPathEdit->text().toStdString();
        const std::string picked = pickedAdifFile_.toStdString();
        const bool pickedExists =
            !picked.empty() && tarnwick::isExistingFile(tarnwick::pathFromUtf8(picked));
        const tarnwick::SplitResult result = tarnwick::splitLogFile(
            logPath, pickedExists ? picked : logPath, std::filesystem::current_path(),
            progressWindowFactory(), &adifLineCounts_);
        if (result.outcome == tarnwick::SplitResult::Outcome::NoLogFile) {
            showRefusal(this, QString::fromUtf8(tarnwick::kNoLogFile));
        } else {
            showInformation(this, QString::fromUtf8(tarnwick::kSplitDone),
                            QString::fromUtf8(kSplitDoneCaption));
        }
    });
}

void MainWindow::openUploadWindow() {
    showModally(this, dialogs_.upload);
}

void MainWindow::configureServers() {
    showModally(this, dialogs_.serverConfig);
}

void MainWindow::showAbout() {
    showModally(this, dialogs_.about);
}

// Opens "Tarnwick.chm" in the help folder with the desktop's viewer when the desktop has one;
// otherwise shows the HTML guide there in the program's own help window; with neither, nothing
// is shown.
void MainWindow::showHelp() {
    runGuarded(this, [this] {
        const QDir folder(helpFolder());
        const QString helpFile = folder.filePath(kHelpFileName);
        if (QFileInfo(helpFile).isFile() && desktopHasViewerFor(helpFile)) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
            return;
        }
        const QString guide = folder.filePath(kGuideFileName);
        if (QFileInfo(guide).isFile()) {
            if (helpWindow_ == nullptr) {
                helpWindow_ = new HelpWindow(this);
            }
            helpWindow_->showGuide(guide);
        }
    });
}

}  // namespace tarnwick::gui
