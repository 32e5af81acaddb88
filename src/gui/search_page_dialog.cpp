/*
 * Lets the user edit one station's search page settings and QSO source. The constructor fills the
 * boxes from the given choices, choices() lays the boxes' values over the copy in choices_, and
 * accept() checks them before the dialog may close. Nothing is written to disk here:
 * UploadWindow::editSearchPage saves choices() after an accepted exec().
 */
#include "gui/search_page_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/message_boxes.h"
#include "gui/messages.h"
#include "gui/qso_source_box.h"
#include "gui/window_look.h"
#include "web/search_page.h"

namespace tarnwick::gui {

SearchPageDialog::SearchPageDialog(QWidget* parent, const QString& station,
                                   const StationChoices& choices)
    : QDialog(parent), choices_(choices) {
    setWindowTitle(QString::fromUtf8(kSearchPageCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(station, this));
    sendBox_ = new QCheckBox(QString::fromUtf8(kSendSearchPage), this);
    sendBox_->setObjectName(QStringLiteral("sendSearchPageBox"));
    sendBox_->setChecked(choices.searchPage);
    layout->addWidget(sendBox_);
    auto* form = new QFormLayout;
    titleEdit_ = new QLineEdit(QString::fromUtf8(choices.title.c_str()), this);
    titleEdit_->setObjectName(QStringLiteral("searchPageTitleEdit"));
    qslEdit_ = new QLineEdit(QString::fromUtf8(choices.qslAddress.c_str()), this);
    qslEdit_->setObjectName(QStringLiteral("qslAddressEdit"));
    titleEdit_->setMinimumWidth(260);
    form->addRow(QString::fromUtf8(kSearchPageTitle), titleEdit_);
    form->addRow(QString::fromUtf8(kSearchPageQsl), qslEdit_);
    layout->addLayout(form);
    sourceBox_ = new QsoSourceBox(this, choices);
    layout->addWidget(sourceBox_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SearchPageDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SearchPageDialog::reject);
    layout->addWidget(buttons);
    // Both boxes follow the check box. Its setChecked() ran before this connect, so the starting
    // state has to be set by hand.
    for (QLineEdit* edit : {titleEdit_, qslEdit_}) {
        connect(sendBox_, &QCheckBox::toggled, edit, &QLineEdit::setEnabled);
        edit->setEnabled(choices.searchPage);
    }
    setFont(windowFont());
    adjustSize();
    applyWindowLook(this);
}

StationChoices SearchPageDialog::choices() const {
    // Starting from the copy keeps the settings that have no box here, such as the user and mode.
    StationChoices choices = choices_;
    choices.searchPage = sendBox_->isChecked();
    choices.title = titleEdit_->text().trimmed().toUtf8().toStdString();
    choices.qslAddress = qslEdit_->text().trimmed().toUtf8().toStdString();
    sourceBox_->applyTo(choices);
    return choices;
}

void SearchPageDialog::accept() {
    // choices() returns the trimmed address, so the text checked is the text saved. An empty
    // address passes, and the check runs even while the search page is switched off.
    const std::string qsl = choices().qslAddress;
    if (!qsl.empty() && !isAllowedQslTemplate(qsl)) {
        showRefusal(this, QString::fromUtf8(kQslAddressRefused));
        return;
    }
    if (const QString problem = sourceBox_->problem(); !problem.isEmpty()) {
        showRefusal(this, problem);
        return;
    }
    // Reached only when both checks pass; a refusal leaves the dialog open with its boxes as
    // typed.
    QDialog::accept();
}

}  // namespace tarnwick::gui
