/*
 * A group box for editing where a station's QSOs come from: the source, the UDP port and the
 * network allowed to send. The constructor fills it from a StationChoices, sourceChosen() keeps
 * the port and the enabled fields in step with the source, and applyTo() writes the result back. A
 * stored port of 0 means the logger's usual one, while the box shows the real number; portShown()
 * translates one way and applyTo() the other. applyTo() does not check the network, so ask
 * problem() first.
 */
#include "gui/qso_source_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "gui/messages.h"
#include "gui/qso_listening.h"
#include "sources/listen_source.h"

namespace tarnwick::gui {

namespace {

constexpr QsoSource kSources[] = {QsoSource::AdifFile, QsoSource::Wsjtx, QsoSource::N1mm};

// The port a source listens on with the box's port: the logger's usual one for the same.
int portShown(QsoSource source, int udpPort) {
    // A temporary StationChoices lets listenPort() decide, so the box shows the very port that
    // will be listened on. For the ADIF file the result is 0.
    StationChoices choices;
    choices.qsoSource = source;
    choices.udpPort = udpPort;
    return listenPort(choices);
}

}  // namespace

// shown_ is the logger whose port the box shows. A station that uses the ADIF file has none, so
// WSJT-X stands in; the file itself would give port 0, which is outside the box's range.
QsoSourceBox::QsoSourceBox(QWidget* parent, const StationChoices& choices)
    : QGroupBox(QString::fromUtf8(kQsoSourceGroup), parent),
      shown_(datagramFormat(choices.qsoSource) ? choices.qsoSource : QsoSource::Wsjtx) {
    setObjectName(QStringLiteral("qsoSourceBox"));
    auto* form = new QFormLayout(this);
    sourceCombo_ = new QComboBox(this);
    sourceCombo_->setObjectName(QStringLiteral("qsoSourceCombo"));
    for (const QsoSource source : kSources) {
        sourceCombo_->addItem(qsoSourceName(source), static_cast<int>(source));
    }
    sourceCombo_->setCurrentIndex(sourceCombo_->findData(static_cast<int>(choices.qsoSource)));
    portBox_ = new QSpinBox(this);
    portBox_->setObjectName(QStringLiteral("udpPortBox"));
    // The range comes before the value: a spin box goes only up to 99 by default and would cut a
    // larger port down.
    portBox_->setRange(1, 65535);
    portBox_->setValue(portShown(shown_, choices.udpPort));
    networkEdit_ = new QLineEdit(QString::fromStdString(choices.allowedNetwork), this);
    networkEdit_->setObjectName(QStringLiteral("allowedNetworkEdit"));
    networkEdit_->setPlaceholderText(QString::fromUtf8(kAllowedNetworkHint));
    form->addRow(QString::fromUtf8(kQsoSourceLabel), sourceCombo_);
    form->addRow(QString::fromUtf8(kUdpPortLabel), portBox_);
    form->addRow(QString::fromUtf8(kAllowedNetworkLabel), networkEdit_);
    // Connected only now, because filling the combo box changes its index and sourceChosen() needs
    // the port and network fields to exist. The call below then sets the first state.
    connect(sourceCombo_, &QComboBox::currentIndexChanged, this, &QsoSourceBox::sourceChosen);
    sourceChosen();
}

void QsoSourceBox::sourceChosen() {
    const auto source = static_cast<QsoSource>(sourceCombo_->currentData().toInt());
    const bool listens = datagramFormat(source).has_value();
    // A port left at the last logger's usual one follows the logger chosen.
    if (listens) {
        // A port typed by the user differs from the usual one and stays. Choosing the ADIF file
        // leaves shown_ alone, so going from WSJT-X to the file and then to N1MM still swaps the
        // usual ports.
        if (portBox_->value() == portShown(shown_, 0)) {
            portBox_->setValue(portShown(source, 0));
        }
        shown_ = source;
    }
    portBox_->setEnabled(listens);
    networkEdit_->setEnabled(listens);
}

void QsoSourceBox::applyTo(StationChoices& choices) const {
    choices.qsoSource = static_cast<QsoSource>(sourceCombo_->currentData().toInt());
    // For the ADIF file the port and network in `choices` are left as they were, so they are still
    // there when a logger is chosen again.
    if (datagramFormat(choices.qsoSource)) {
        const int port = portBox_->value();
        // The usual port is stored as 0, even when the user typed that number; any other is stored
        // as it is.
        choices.udpPort = port == portShown(choices.qsoSource, 0) ? 0 : port;
        choices.allowedNetwork = networkEdit_->text().trimmed().toStdString();
    }
}

QString QsoSourceBox::problem() const {
    const std::string network = networkEdit_->text().trimmed().toStdString();
    // A disabled field is not checked, since applyTo() would not store it. An empty network is
    // valid and means this computer alone.
    if (networkEdit_->isEnabled() && !network.empty() && !parseIpv4Network(network)) {
        return QString::fromUtf8(kAllowedNetworkRefused);
    }
    return {};
}

}  // namespace tarnwick::gui
