// The system's keyring through QtKeychain: the Secret Service (GNOME Keyring, KeePassXC ...) or
// KWallet, over D-Bus.

#include <qt6keychain/keychain.h>

#include "gui/password_keyring.h"

namespace tarnwick::gui {

namespace {

constexpr const char* kServiceName = "Tarnwick";

// A job has no parent: the keyring's backend may still answer a job after the window that asked
// has gone, so the job lives until it finished and then deletes itself.
QKeychain::Job* makeJob(bool read, bool store) {
    const QString service = QString::fromLatin1(kServiceName);
    if (read) {
        return new QKeychain::ReadPasswordJob(service);
    }
    if (store) {
        return new QKeychain::WritePasswordJob(service);
    }
    return new QKeychain::DeletePasswordJob(service);
}

}  // namespace

void PasswordKeyring::startRequest(Request request, const QString& entry, const QString& password,
                                   std::function<void(const StoreAnswer&)> done) {
    QKeychain::Job* job = makeJob(request == Request::Read, request == Request::Store);
    job->setAutoDelete(true);
    // Never a file of ours in place of the keyring.
    job->setInsecureFallback(false);
    job->setKey(entry);
    if (request == Request::Store) {
        static_cast<QKeychain::WritePasswordJob*>(job)->setTextData(password);
    }
    connect(job, &QKeychain::Job::finished, this, [request, done](QKeychain::Job* finished) {
        StoreAnswer got;
        const QKeychain::Error error = finished->error();
        got.answer.ok = error == QKeychain::NoError ||
                        (request != Request::Store && error == QKeychain::EntryNotFound);
        if (request == Request::Read && error == QKeychain::NoError) {
            got.answer.password = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
        }
        if (!got.answer.ok) {
            got.answer.error = finished->errorString();
        }
        // No backend, or one that does not answer on the bus (no session bus, no service).
        got.storeMissing = error == QKeychain::NoBackendAvailable ||
                           error == QKeychain::NotImplemented || error == QKeychain::OtherError;
        done(got);
    });
    job->start();
}

}  // namespace tarnwick::gui
