/*
 * Turns an ADIF file into a LOG file, splits that LOG into TXT files and opens the program's other
 * windows, with buttons, tool buttons and menu entries sharing one handler per action. Data passes
 * between the steps through Edit1 (the ADIF path), Edit2 (the LOG file name) and pickedAdifFile_.
 * It also passes through the process's current directory, which picking a file changes and
 * splitting writes into, so the steps build on each other in the order pick, create, split. Apart
 * from the two handlers that quit, each click handler runs its body inside runGuarded.
 */
#include "app/Unit1.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <filesystem>

#include "app/Unit3.h"
#include "app/message_boxes.h"
#include "app/window_look.h"
#include "config/Unit4.h"
#include "config/configuration.h"
#include "config/executable_dir.h"
#include "conversion/Unit2.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"
#include "publish/FTPUnit.h"

// Constructing a window does not set this pointer; it stays null until other code assigns it.
TFormGlowna* FormGlowna = nullptr;

namespace {
// One entry: the description "ADIF file (*.ADI)" with the pattern *.ADI. Qt's own dialog
// matches patterns without regard to case, so ".adi" files in any mix of case show too.
const QString kAdifFilter = QStringLiteral("ADIF file (*.ADI)");
const QString kHelpFileName = QStringLiteral("Tarnwick.chm");

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

// setupUi has to come first, because it creates the widgets that the connections, the event filter
// and FormCreate use.
TFormGlowna::TFormGlowna(QWidget* parent) : QMainWindow(parent) {
    setupUi(this);
    tarnwick::ui::applyWindowLook(this);

    OpenDialog1 = new QFileDialog(this);
    // kAdifFilter counts on Qt's own dialog to match ".adi" in any case; a native dialog may be
    // stricter.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);

    // The signal's type is left open so that buttons and actions both fit. Their signals carry a
    // bool, which Qt drops because the handlers take no arguments.
    const auto bind = [this](auto* control, auto signal, void (TFormGlowna::*handler)()) {
        connect(control, signal, this, handler);
    };
    bind(Button3, &QPushButton::clicked, &TFormGlowna::WybierzADIF1Click);
    bind(WybierzAdif, &QToolButton::clicked, &TFormGlowna::WybierzADIF1Click);
    bind(Button1, &QPushButton::clicked, &TFormGlowna::Button1click);
    bind(TworzLOG, &QToolButton::clicked, &TFormGlowna::Button1click);
    bind(Button5, &QPushButton::clicked, &TFormGlowna::Button5Click);
    bind(Sortlog, &QToolButton::clicked, &TFormGlowna::Button5Click);
    bind(WyslijFTP, &QPushButton::clicked, &TFormGlowna::WyslijFTPClick);
    bind(TransferFTP, &QToolButton::clicked, &TFormGlowna::WyslijFTPClick);
    bind(KonfFTP, &QToolButton::clicked, &TFormGlowna::KonfiguracjaFTP1Click);
    bind(KonfiguracjaFTP1, &QAction::triggered, &TFormGlowna::KonfiguracjaFTP1Click);
    bind(Info, &QToolButton::clicked, &TFormGlowna::About1Click);
    bind(About1, &QAction::triggered, &TFormGlowna::About1Click);
    bind(Pomoc, &QToolButton::clicked, &TFormGlowna::OpisClick);
    bind(Opis, &QAction::triggered, &TFormGlowna::OpisClick);
    bind(BitBtn1, &QPushButton::clicked, &TFormGlowna::BitBtn1Click);
    bind(Exit1, &QAction::triggered, &TFormGlowna::Exit1Click);
    // From here on the window sees Edit1's events before Edit1 does, in eventFilter.
    Edit1->installEventFilter(this);
    Button3->setFocus();

    tarnwick::ui::runGuarded(this, [this] { FormCreate(); });
}

// The menu is moved before the configuration file is touched, so a failure there still leaves the
// menu bar complete.
void TFormGlowna::FormCreate() {
    putHelpMenuAtTheRight();
    tarnwick::ensureConfigFile(tarnwick::executableDir());
}

// "&Pomoc" stands at the right end of the menu bar: it moves into a menu bar of its own that
// sits in the main menu bar's top-right corner.
void TFormGlowna::putHelpMenuAtTheRight() {
    auto* helpBar = new QMenuBar(MainMenu1);
    // A menu's action can sit in several bars at once; without this removal "Pomoc" would show
    // twice.
    MainMenu1->removeAction(Pomoc1->menuAction());
    helpBar->addMenu(Pomoc1);
    MainMenu1->setCornerWidget(helpBar, Qt::TopRightCorner);
}

// Returning true stops the event and false lets Edit1 have it. Both Enter keys are mapped to
// character 13, so Edit1KeyPress needs to know only one code.
bool TFormGlowna::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        QChar key = enter ? QChar(13) : (press->text().isEmpty() ? QChar() : press->text()[0]);
        // After Edit1KeyPress a null key means "consumed", so keys without text, such as Shift or
        // the arrows, must leave before that call or they would be swallowed.
        if (key.isNull()) {
            return false;
        }
        Edit1KeyPress(key);
        return key.isNull();  // a consumed key goes no further
    }
    return QMainWindow::eventFilter(watched, event);
}

// The key works in both directions: setting it to null tells eventFilter to stop the event. Enter
// thus starts LOG creation as a click on Button1 does.
void TFormGlowna::Edit1KeyPress(QChar& key) {
    if (key == QChar(13)) {
        key = QChar();
        Button1click();
    }
}

void TFormGlowna::WybierzADIF1Click() {
    tarnwick::ui::runGuarded(this, [this] {
        OpenDialog1->setNameFilter(kAdifFilter);
        OpenDialog1->selectNameFilter(kAdifFilter);
        // Reopens the dialog at the previous choice; before the first choice the path is empty.
        OpenDialog1->selectFile(pickedAdifFile_);
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
            pickedAdifFile_ = QDir::toNativeSeparators(OpenDialog1->selectedFiles().first());
            // Like the open dialogs of the desktop this program comes from, a confirmed choice
            // makes the chosen file's folder the current directory: LOG splitting writes its
            // TXT files there.
            QDir::setCurrent(QFileInfo(pickedAdifFile_).absolutePath());
        }
        // This runs after a cancel too: Edit1 then goes back to the last picked path, or to empty
        // text if there was none, replacing whatever was typed.
        Edit1->setText(pickedAdifFile_);
    });
}

// The path comes from Edit1 and not from pickedAdifFile_, so a typed path works without the
// dialog. Edit2 changes only when the result asks for it, and it is filled before the message box
// opens.
void TFormGlowna::Button1click() {
    tarnwick::ui::runGuarded(this, [this] {
        const tarnwick::LogCreationResult result = tarnwick::createLogFile(
            Edit1->text().toStdString(), tarnwick::ui::progressWindowFactory());
        switch (result.outcome) {
            case tarnwick::LogCreationResult::Outcome::NoAdifPath:
                tarnwick::ui::showRefusal(this, fromUtf8(tarnwick::kNoAdifSelected));
                break;
            case tarnwick::LogCreationResult::Outcome::AdifNotFound:
                tarnwick::ui::showRefusal(this, fromUtf8(result.message));
                break;
            case tarnwick::LogCreationResult::Outcome::Created:
                if (result.setsEdit2) {
                    Edit2->setText(fromUtf8(result.logFileName));
                }
                tarnwick::ui::showInformation(this, fromUtf8(tarnwick::kLogCreated));
                break;
        }
    });
}

// The LOG name is read from Edit2, so it may be typed as well. The ADIF path is the last one
// picked in the dialog, even if Edit1 now holds another, and the output folder is whatever the
// current directory is at the moment of the click.
void TFormGlowna::Button5Click() {
    tarnwick::ui::runGuarded(this, [this] {
        const tarnwick::SplitResult result = tarnwick::splitLogFile(
            Edit2->text().toStdString(), pickedAdifFile_.toStdString(),
            std::filesystem::current_path(), tarnwick::ui::progressWindowFactory());
        if (result.outcome == tarnwick::SplitResult::Outcome::NoLogFile) {
            tarnwick::ui::showRefusal(this, fromUtf8(tarnwick::kNoLogFile));
        } else {
            tarnwick::ui::showInformation(this, fromUtf8(tarnwick::kSplitDone),
                                          QStringLiteral("Informacja.."));
        }
    });
}

void TFormGlowna::WyslijFTPClick() {
    tarnwick::ui::runGuarded(this, [] {
        // The window is a shared object that may not exist yet. exec() blocks until it is closed,
        // and the same object is shown again next time.
        if (FormFTP != nullptr) {
            FormFTP->exec();
        }
    });
}

void TFormGlowna::KonfiguracjaFTP1Click() {
    tarnwick::ui::runGuarded(this, [] {
        if (FormKonfFTP != nullptr) {
            FormKonfFTP->exec();
        }
    });
}

void TFormGlowna::About1Click() {
    tarnwick::ui::runGuarded(this, [] {
        if (FormInfo != nullptr) {
            FormInfo->exec();
        }
    });
}

// Opens "Tarnwick.chm" beside the executable with the desktop's viewer; when it is missing,
// nothing is shown.
void TFormGlowna::OpisClick() {
    tarnwick::ui::runGuarded(this, [] {
        const QString helpFile =
            QDir(fromUtf8(tarnwick::executableDir().string())).filePath(kHelpFileName);
        // isFile() is also false for a folder of that name, so only a real file reaches the
        // viewer.
        if (QFileInfo(helpFile).isFile()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
        }
    });
}

// Asks the whole application to end, where closing this window alone could leave others open.
void TFormGlowna::BitBtn1Click() {
    QCoreApplication::quit();
}

void TFormGlowna::Exit1Click() {
    QCoreApplication::quit();
}
