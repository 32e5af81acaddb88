/*
 * Edits the server configuration in 16 text boxes held as one array. The constructor fills them
 * once from the configuration file, and only ZapiszKonfClick takes them back to it; the slot
 * buttons just change box texts. The four pickers share one dialog and one remembered file.
 * Closing discards nothing: unsaved edits are still in the boxes at the next showing.
 */
#include "gui/Unit4.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>

#include "config/config_dir.h"
#include "gui/message_boxes.h"
#include "gui/setting_text.h"
#include "gui/window_look.h"
#include "ui_Unit4.h"

TFormKonfFTP* FormKonfFTP = nullptr;

namespace {

// A path too long for its box shows from its beginning, not from its end.
void setBoxText(QLineEdit* box, const QString& text) {
    box->setText(text);
    // setText() leaves the cursor at the end and the box scrolls to keep it in view, so this has
    // to come second.
    box->setCursorPosition(0);
}
}  // namespace

TFormKonfFTP::TFormKonfFTP(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFormKonfFTP>()) {
    ui_->setupUi(this);
    ui_->ZamknijFTP->setIcon(QIcon(QStringLiteral(":/pictures/zamknij.png")));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    tarnwick::gui::applyWindowLook(this);

    // Position alone ties a box to its value: box i shows and saves value i. Rows are four long,
    // so Katloc2 stands at 8 + 1 = 9; reordering the list would save texts under other keys.
    boxes_ = {ui_->Host1,       ui_->Host2,       ui_->Host3,       ui_->Host4,
              ui_->KatDoc1,     ui_->KatDoc2,     ui_->KatDoc3,     ui_->KatDoc4,
              ui_->Katloc1,     ui_->Katloc2,     ui_->Katloc3,     ui_->Katloc4,
              ui_->Katloc1File, ui_->Katloc2File, ui_->Katloc3File, ui_->Katloc4File};

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
    // Qt's own dialog matches the filter without regard to case, so "*.ADI" offers ".adi" files
    // on a case-sensitive file system too; a platform dialog may not.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setNameFilter(QStringLiteral("ADIF file (*.ADI)"));

    connect(ui_->ZapiszKonf, &QPushButton::clicked, this, &TFormKonfFTP::ZapiszKonfClick);
    connect(ui_->Log1, &QPushButton::clicked, this, &TFormKonfFTP::Log1Click);
    connect(ui_->Log2, &QPushButton::clicked, this, &TFormKonfFTP::Log2Click);
    connect(ui_->Log3, &QPushButton::clicked, this, &TFormKonfFTP::Log3Click);
    connect(ui_->Log4, &QPushButton::clicked, this, &TFormKonfFTP::Log4Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFormKonfFTP::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFormKonfFTP::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFormKonfFTP::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TFormKonfFTP::Button4Click);
    connect(ui_->ZamknijFTP, &QPushButton::clicked, this, &TFormKonfFTP::ZamknijFTPClick);

    // Needs boxes_ filled: until then its pointers are null.
    FormCreate();
}

TFormKonfFTP::~TFormKonfFTP() = default;

void TFormKonfFTP::FormCreate() {
    loaded_ = tarnwick::loadConfiguration(tarnwick::configDir());
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        setBoxText(boxes_[i], tarnwick::gui::settingText(loaded_[i]));
    }
}

void TFormKonfFTP::ZapiszKonfClick() {
    tarnwick::gui::runGuarded(this, [this] {
        tarnwick::ConfigValues values;
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            // Each box is paired with the bytes it was loaded from, so that an unedited text can
            // go back as those same bytes.
            values[i] = tarnwick::gui::settingBytes(boxes_[i]->text(), {&loaded_[i], 1});
        }
        tarnwick::saveConfiguration(tarnwick::configDir(), values);
        tarnwick::gui::showInformation(this, QString::fromUtf8(tarnwick::kConfigSaved));
    });
}

void TFormKonfFTP::Log1Click() {
    pickAdifFile(1);
}
void TFormKonfFTP::Log2Click() {
    pickAdifFile(2);
}
void TFormKonfFTP::Log3Click() {
    pickAdifFile(3);
}
void TFormKonfFTP::Log4Click() {
    pickAdifFile(4);
}
void TFormKonfFTP::Button1Click() {
    clearSlot(1);
}
void TFormKonfFTP::Button2Click() {
    clearSlot(2);
}
void TFormKonfFTP::Button3Click() {
    clearSlot(3);
}
void TFormKonfFTP::Button4Click() {
    clearSlot(4);
}

void TFormKonfFTP::ZamknijFTPClick() {
    reject();
}

// The picker fills the slot's ADIF file and local directory boxes from the file confirmed in
// the dialog, or, after a cancel, from the file confirmed last in it during the run.
void TFormKonfFTP::pickAdifFile(int slot) {
    // Before the first choice the dialog starts in the process's current directory, which a pick
    // in the main window changes too.
    if (lastChosenFile_.isEmpty()) {
        OpenDialog1->setDirectory(QDir::currentPath());
    } else {
        OpenDialog1->selectFile(lastChosenFile_);
    }
    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
        const QString chosen = OpenDialog1->selectedFiles().constFirst();
        // The directory is cut off below at QDir::separator(), so the path must use native
        // separators.
        lastChosenFile_ = QDir::toNativeSeparators(chosen);
        // This holds for the whole process: LOG splitting, started in the main window, writes to
        // the current directory.
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
    }
    const QString& file = lastChosenFile_;
    if (file.isEmpty()) {
        return;
    }
    setBoxText(adifFileBox(slot), file);
    // The trailing separator is kept: in /logs/a.adi the last one is at 5, so 6 characters,
    // /logs/, are taken. Without a separator, -1 + 1 = 0 leaves the box empty.
    setBoxText(localDirBox(slot), file.left(file.lastIndexOf(QDir::separator()) + 1));
}

// lastChosenFile_ stays, so a picker cancelled afterwards fills the cleared slot again.
void TFormKonfFTP::clearSlot(int slot) {
    adifFileBox(slot)->clear();
    localDirBox(slot)->clear();
}

QLineEdit* TFormKonfFTP::adifFileBox(int slot) const {
    return boxes_[tarnwick::slotKeyIndex(tarnwick::SlotRow::AdifPath, slot)];
}

QLineEdit* TFormKonfFTP::localDirBox(int slot) const {
    return boxes_[tarnwick::slotKeyIndex(tarnwick::SlotRow::LocalDir, slot)];
}

// No button is the cancel button: Esc closes nothing.
void TFormKonfFTP::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would call reject() here.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
