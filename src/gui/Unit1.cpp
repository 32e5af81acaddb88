#include "gui/Unit1.h"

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
#include <QUrl>
#include <filesystem>

#include "base/file_io.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"
#include "gui/FTPUnit.h"
#include "gui/Unit2.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/help_viewer.h"
#include "gui/message_boxes.h"
#include "gui/version_text.h"
#include "gui/window_look.h"
#include "ui_Unit1.h"

TFormGlowna* FormGlowna = nullptr;

namespace {
// One entry: the description "ADIF file (*.ADI)" with the pattern *.ADI. Qt's own dialog
// matches patterns without regard to case, so ".adi" files in any mix of case show too.
const QString kAdifFilter = QStringLiteral("ADIF file (*.ADI)");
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
    tarnwick::gui::runGuarded(owner, [window] {
        if (window != nullptr) {
            window->exec();
        }
    });
}
}  // namespace

TFormGlowna::TFormGlowna(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TFormGlowna>()) {
    ui_->setupUi(this);
    setWindowTitle(tarnwick::gui::withVersion(windowTitle()));
    tarnwick::gui::applyWindowLook(this);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);

    connect(ui_->Button3, &QPushButton::clicked, this, &TFormGlowna::WybierzADIF1Click);
    connect(ui_->WybierzAdif, &QToolButton::clicked, this, &TFormGlowna::WybierzADIF1Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFormGlowna::Button1click);
    connect(ui_->TworzLOG, &QToolButton::clicked, this, &TFormGlowna::Button1click);
    connect(ui_->Button5, &QPushButton::clicked, this, &TFormGlowna::Button5Click);
    connect(ui_->Sortlog, &QToolButton::clicked, this, &TFormGlowna::Button5Click);
    connect(ui_->WyslijFTP, &QPushButton::clicked, this, &TFormGlowna::WyslijFTPClick);
    connect(ui_->TransferFTP, &QToolButton::clicked, this, &TFormGlowna::WyslijFTPClick);
    connect(ui_->KonfFTP, &QToolButton::clicked, this, &TFormGlowna::KonfiguracjaFTP1Click);
    connect(ui_->KonfiguracjaFTP1, &QAction::triggered, this, &TFormGlowna::KonfiguracjaFTP1Click);
    connect(ui_->Info, &QToolButton::clicked, this, &TFormGlowna::About1Click);
    connect(ui_->About1, &QAction::triggered, this, &TFormGlowna::About1Click);
    connect(ui_->Pomoc, &QToolButton::clicked, this, &TFormGlowna::OpisClick);
    connect(ui_->Opis, &QAction::triggered, this, &TFormGlowna::OpisClick);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormGlowna::BitBtn1Click);
    connect(ui_->Exit1, &QAction::triggered, this, &TFormGlowna::Exit1Click);
    setPictureMargin(ui_->Pomoc, kHelpPictureMargin);
    ui_->Edit1->installEventFilter(this);
    // A file dropped anywhere on the window, the edit boxes too, is picked.
    setAcceptDrops(true);
    ui_->Edit1->setAcceptDrops(false);
    ui_->Edit2->setAcceptDrops(false);
    ui_->Button3->setFocus();

    tarnwick::gui::runGuarded(this, [this] { FormCreate(); });
}

TFormGlowna::~TFormGlowna() = default;

void TFormGlowna::FormCreate() {
    putHelpMenuAtTheRight();
    tarnwick::ensureConfigFile(tarnwick::configDir());
}

// "&Pomoc" stands at the right end of the menu bar, in the same bar as "&Plik": the menu bar's
// style right-aligns the menus after a separator, so that Alt+P (the first menu with the
// letter), Alt alone, F10 and Left/Right treat both as one bar, as on Windows.
void TFormGlowna::putHelpMenuAtTheRight() {
    QMenuBar* bar = ui_->MainMenu1;
    bar->setStyle(new MenuBarStyle(bar));
    bar->insertSeparator(ui_->Pomoc1->menuAction());
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, bar,
            [bar, file = ui_->File1] { bar->setActiveAction(file->menuAction()); });
}

bool TFormGlowna::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Edit1 && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        QChar key = enter ? QChar(13) : (press->text().isEmpty() ? QChar() : press->text().front());
        if (key.isNull()) {
            return false;  // not a character (an arrow, a shift): the handler does not see it
        }
        Edit1KeyPress(key);
        return key.isNull();  // a consumed key goes no further
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormGlowna::Edit1KeyPress(QChar& key) {
    if (key == QChar(13)) {
        key = QChar();
        Button1click();
    }
}

void TFormGlowna::WybierzADIF1Click() {
    tarnwick::gui::runGuarded(this, [this] {
        OpenDialog1->setNameFilter(kAdifFilter);
        OpenDialog1->selectNameFilter(kAdifFilter);
        OpenDialog1->selectFile(pickedAdifFile_);
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
            pickAdifFile(OpenDialog1->selectedFiles().first());
        }
        ui_->Edit1->setText(pickedAdifFile_);
    });
}

void TFormGlowna::pickAdifFile(const QString& path) {
    pickedAdifFile_ = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Qt's dialog leaves the current directory alone; here a confirmed choice makes the chosen
    // file's folder current, and LOG splitting writes its TXT files there.
    QDir::setCurrent(QFileInfo(pickedAdifFile_).absolutePath());
    ui_->Edit1->setText(pickedAdifFile_);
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

void TFormGlowna::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedAdifFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TFormGlowna::dropEvent(QDropEvent* event) {
    const QString path = droppedAdifFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    pickAdifFile(path);
}

void TFormGlowna::Button1click() {
    tarnwick::gui::runGuarded(this, [this] {
        const tarnwick::LogCreationResult result =
            tarnwick::createLogFile(ui_->Edit1->text().toStdString(),
                                    tarnwick::gui::progressWindowFactory(), &adifLineCounts_);
        switch (result.outcome) {
            case tarnwick::LogCreationResult::Outcome::NoAdifPath:
                tarnwick::gui::showRefusal(this, QString::fromUtf8(tarnwick::kNoAdifSelected));
                break;
            case tarnwick::LogCreationResult::Outcome::AdifNotFound:
                tarnwick::gui::showRefusal(this, QString::fromStdString(result.message));
                break;
            case tarnwick::LogCreationResult::Outcome::Created:
                if (result.setsEdit2) {
                    ui_->Edit2->setText(QString::fromStdString(result.logFileName));
                }
                tarnwick::gui::showInformation(this, QString::fromUtf8(tarnwick::kLogCreated));
                break;
        }
    });
}

// The progress bar is sized by the picked ADIF file; when none was picked (the path was typed)
// or it is gone since, by the LOG file itself.
void TFormGlowna::Button5Click() {
    tarnwick::gui::runGuarded(this, [this] {
        const std::string logPath = ui_->Edit2->text().toStdString();
        const std::string picked = pickedAdifFile_.toStdString();
        const bool pickedExists =
            !picked.empty() && tarnwick::isExistingFile(tarnwick::pathFromUtf8(picked));
        const tarnwick::SplitResult result = tarnwick::splitLogFile(
            logPath, pickedExists ? picked : logPath, std::filesystem::current_path(),
            tarnwick::gui::progressWindowFactory(), &adifLineCounts_);
        if (result.outcome == tarnwick::SplitResult::Outcome::NoLogFile) {
            tarnwick::gui::showRefusal(this, QString::fromUtf8(tarnwick::kNoLogFile));
        } else {
            tarnwick::gui::showInformation(this, QString::fromUtf8(tarnwick::kSplitDone),
                                           QStringLiteral("Informacja.."));
        }
    });
}

void TFormGlowna::WyslijFTPClick() {
    showModally(this, FormFTP);
}

void TFormGlowna::KonfiguracjaFTP1Click() {
    showModally(this, FormKonfFTP);
}

void TFormGlowna::About1Click() {
    showModally(this, FormInfo);
}

// Opens "Tarnwick.chm" in the help folder with the desktop's viewer when the desktop has one;
// otherwise shows the HTML guide there in the program's own help window; with neither, nothing
// is shown.
void TFormGlowna::OpisClick() {
    tarnwick::gui::runGuarded(this, [this] {
        const QDir folder(tarnwick::gui::helpFolder());
        const QString helpFile = folder.filePath(kHelpFileName);
        if (QFileInfo(helpFile).isFile() && tarnwick::gui::desktopHasViewerFor(helpFile)) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
            return;
        }
        const QString guide = folder.filePath(kGuideFileName);
        if (QFileInfo(guide).isFile()) {
            if (helpWindow_ == nullptr) {
                helpWindow_ = new THelpWindow(this);
            }
            helpWindow_->showGuide(guide);
        }
    });
}

void TFormGlowna::BitBtn1Click() {
    QCoreApplication::quit();
}

void TFormGlowna::Exit1Click() {
    QCoreApplication::quit();
}
