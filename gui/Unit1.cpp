/*
 * Builds the main window and turns its buttons, tool buttons and menu entries into calls that
 * create a LOG file, split it, or show the other windows. Data passes between the steps through
 * the window itself: creation reads the ADIF path from Edit1 and may put the LOG file's name into
 * Edit2, which splitting reads. Picking a file also sets pickedAdifFile_ and the process's current
 * directory, and splitting uses both. Work that can throw runs inside runGuarded, so a failure
 * ends in an error box and the window stays usable.
 */
#include "gui/Unit1.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <filesystem>

#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/executable_dir.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"
#include "gui/FTPUnit.h"
#include "gui/Unit2.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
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

// Shows one of the long-lived windows modally; what the showing returns is not used.
void showModally(QWidget* owner, QDialog* window) {
    // The pointer may be null, since start-up goes on when a window could not be created; the
    // command then does nothing.
    tarnwick::gui::runGuarded(owner, [window] {
        if (window != nullptr) {
            window->exec();
        }
    });
}
}  // namespace

TFormGlowna::TFormGlowna(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TFormGlowna>()) {
    // Has to come first: it creates the widgets and the title that the rest of the constructor
    // uses.
    ui_->setupUi(this);
    setWindowTitle(tarnwick::gui::withVersion(windowTitle()));
    tarnwick::gui::applyWindowLook(this);

    OpenDialog1 = new QFileDialog(this);
    // The pattern in kAdifFilter is written in upper case only and relies on the matching of Qt's
    // own dialog, so the native one is turned off.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);

    // A push button, a tool button and a menu entry for the same command share one slot, so a
    // change in the slot reaches all of them.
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
    // Key presses meant for Edit1 reach eventFilter before the field itself handles them.
    ui_->Edit1->installEventFilter(this);
    ui_->Button3->setFocus();

    // Guarded, so that an exception here is shown in a box and does not abort the construction of
    // the window.
    tarnwick::gui::runGuarded(this, [this] { FormCreate(); });
}

// Defined here because deleting ui_ needs the complete Ui::TFormGlowna, which ui_Unit1.h supplies.
TFormGlowna::~TFormGlowna() = default;

void TFormGlowna::FormCreate() {
    putHelpMenuAtTheRight();
    tarnwick::ensureConfigFile(tarnwick::configDir());
}

// "&Pomoc" stands at the right end of the menu bar: it moves into a menu bar of its own that
// sits in the main menu bar's top-right corner.
void TFormGlowna::putHelpMenuAtTheRight() {
    auto* helpBar = new QMenuBar(ui_->MainMenu1);
    // Taken out of the main bar first, as an action may belong to several widgets and the menu
    // would otherwise appear twice.
    ui_->MainMenu1->removeAction(ui_->Pomoc1->menuAction());
    helpBar->addMenu(ui_->Pomoc1);
    ui_->MainMenu1->setCornerWidget(helpBar, Qt::TopRightCorner);
}

// Turns a key press in Edit1 into one character for Edit1KeyPress, which takes it by reference and
// clears it to consume it. Typing "a" leaves the key set, so false is returned and the field
// inserts the letter; Enter becomes 13, is cleared, and true keeps it from the field.
bool TFormGlowna::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Edit1 && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        // Return and the keypad's Enter both become 13. The text is tested for emptiness before
        // front(), which must not be called on an empty string.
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
        // The cleared key tells eventFilter that the press has been dealt with.
        key = QChar();
        Button1click();
    }
}

void TFormGlowna::WybierzADIF1Click() {
    tarnwick::gui::runGuarded(this, [this] {
        OpenDialog1->setNameFilter(kAdifFilter);
        OpenDialog1->selectNameFilter(kAdifFilter);
        // Preselects the previous choice when the dialog is opened again.
        OpenDialog1->selectFile(pickedAdifFile_);
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
            pickedAdifFile_ = QDir::toNativeSeparators(OpenDialog1->selectedFiles().first());
            // Qt's dialog leaves the current directory alone; here a confirmed choice makes the
            // chosen file's folder current, and LOG splitting writes its TXT files there.
            QDir::setCurrent(QFileInfo(pickedAdifFile_).absolutePath());
        }
        // Runs after a cancelled dialog too: Edit1 then shows the last picked file again, in place
        // of anything typed since.
        ui_->Edit1->setText(pickedAdifFile_);
    });
}

void TFormGlowna::Button1click() {
    tarnwick::gui::runGuarded(this, [this] {
        // The path comes from Edit1, not from pickedAdifFile_, so one typed by hand counts as
        // well.
        const tarnwick::LogCreationResult result = tarnwick::createLogFile(
            ui_->Edit1->text().toStdString(), tarnwick::gui::progressWindowFactory());
        switch (result.outcome) {
            case tarnwick::LogCreationResult::Outcome::NoAdifPath:
                tarnwick::gui::showRefusal(this, QString::fromUtf8(tarnwick::kNoAdifSelected));
                break;
            case tarnwick::LogCreationResult::Outcome::AdifNotFound:
                tarnwick::gui::showRefusal(this, QString::fromStdString(result.message));
                break;
            case tarnwick::LogCreationResult::Outcome::Created:
                // Edit2 keeps its text unless the result asks for the change; what it holds is the
                // file the next split works on.
                if (result.setsEdit2) {
                    ui_->Edit2->setText(QString::fromStdString(result.logFileName));
                }
                tarnwick::gui::showInformation(this, QString::fromUtf8(tarnwick::kLogCreated));
                break;
        }
    });
}

void TFormGlowna::Button5Click() {
    tarnwick::gui::runGuarded(this, [this] {
        // The LOG name comes from Edit2, the ADIF path from the last pick rather than from the
        // text of Edit1, and the output folder is whatever directory is current at this moment.
        // current_path can throw, which the guard turns into an error box.
        const tarnwick::SplitResult result = tarnwick::splitLogFile(
            ui_->Edit2->text().toStdString(), pickedAdifFile_.toStdString(),
            std::filesystem::current_path(), tarnwick::gui::progressWindowFactory());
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

// Opens "Tarnwick.chm" beside the executable with the desktop's viewer; when it is missing,
// nothing is shown.
void TFormGlowna::OpisClick() {
    tarnwick::gui::runGuarded(this, [] {
        const QString helpFile = QDir(QString::fromStdString(tarnwick::executableDir().string()))
                                     .filePath(kHelpFileName);
        // isFile is false for a missing path and for a folder of that name, so neither is handed
        // to the desktop.
        if (QFileInfo(helpFile).isFile()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
        }
    });
}

void TFormGlowna::BitBtn1Click() {
    // Asks the whole application to end, not just this window to close.
    QCoreApplication::quit();
}

void TFormGlowna::Exit1Click() {
    QCoreApplication::quit();
}
