/*
 * Builds the names under which FTP passwords are kept and passes read, store and remove on to one
 * platform-specific startRequest(). The three wrap the caller's callback so that it is dropped
 * once its context object is gone, and hand on just the Answer part. probe() takes the whole
 * StoreAnswer instead, because it has to tell a missing store from a request that failed.
 */
#include "gui/password_keyring.h"

#include <QByteArray>
#include <QPointer>
#include <stdexcept>
#include <utility>

#include "publish/server_address.h"

namespace tarnwick::gui {

namespace {

// An entry that is never stored: reading it tells whether the store answers.
constexpr const char* kProbeEntry = "tarnwick-keyring-probe";

// Percent-encoding yields plain ASCII, so Latin-1 loses nothing. A user "a@b" becomes "a%40b",
// which keeps the separators of the entry name unambiguous.
QString escaped(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toPercentEncoding());
}

}  // namespace

QString keyringEntryName(const std::string& hostValue, int port, const std::string& user) {
    if (hostValue.empty() || user.empty()) {
        return {};
    }
    tarnwick::ServerAddress address;
    try {
        address = tarnwick::parseServerAddress(hostValue, port);
    } catch (const std::runtime_error&) {
        return {};
    }
    const std::string name = address.name();  // "scheme://host:port"
    const std::size_t hostStart = name.find("://") + 3;
    const std::size_t portStart = name.rfind(':');
    return QString::fromLatin1(name.substr(0, hostStart)) + escaped(user) + QLatin1Char('@') +
           escaped(name.substr(hostStart, portStart - hostStart)) +
           QString::fromLatin1(name.substr(portStart));
}

PasswordKeyring::PasswordKeyring(QObject* parent) : QObject(parent) {}

PasswordKeyring::~PasswordKeyring() = default;

void PasswordKeyring::probe() {
    if (probeStarted_) {
        return;
    }
    // Set before the answer comes, so a second call meanwhile starts no second read.
    probeStarted_ = true;
    startRequest(Request::Read, QString::fromLatin1(kProbeEntry), {},
                 [this](const StoreAnswer& answer) {
                     // A read that failed for another reason still counts as available.
                     available_ = !answer.storeMissing;
                     unavailableReason_ = available_ ? QString() : answer.answer.error;
                     emit availabilityKnown(available_);
                 });
}

namespace {

// Calls `done` only while `context` lives.
template <typename StoreAnswer>
std::function<void(const StoreAnswer&)> guardedBy(QObject* context,
                                                  PasswordKeyring::Callback done) {
    // QPointer turns null when the context is destroyed, so a late answer is then dropped.
    return [guard = QPointer<QObject>(context), done = std::move(done)](const StoreAnswer& got) {
        if (guard) {
            done(got.answer);
        }
    };
}

}  // namespace

void PasswordKeyring::read(const QString& entry, QObject* context, Callback done) {
    startRequest(Request::Read, entry, {}, guardedBy<StoreAnswer>(context, std::move(done)));
}

void PasswordKeyring::store(const QString& entry, const QString& password, QObject* context,
                            Callback done) {
    startRequest(Request::Store, entry, password, guardedBy<StoreAnswer>(context, std::move(done)));
}

void PasswordKeyring::remove(const QString& entry, QObject* context, Callback done) {
    startRequest(Request::Remove, entry, {}, guardedBy<StoreAnswer>(context, std::move(done)));
}

}  // namespace tarnwick::gui
