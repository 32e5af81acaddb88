#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::gui {

// The entry name of a station's FTP password in the keyring: the server as the user names it
// (scheme, host and port: "ftp://host:21") with the user name before the host, every byte of the
// user and host but letters, digits and - . _ ~ written as %XX, so that a plain host and its
// "ftp://" form share an entry and no two servers or users do. Empty when the host value
// cannot be read (an unknown scheme) or the host or user is empty. `port` as for an upload
// request (0: the transport's own).
QString keyringEntryName(const std::string& hostValue, int port, const std::string& user);

// The FTP passwords the user asked Tarnwick to remember, kept in the system's credential store
// under the service name "Tarnwick": the Secret Service or KWallet (through QtKeychain) on
// Linux, the Credential Manager on Windows. No password is written to a file of ours.
//
// Each request answers once through its callback, later, from the event loop, and only while
// `context` lives; on Linux the store answers over D-Bus, so the window never waits for it.
class PasswordKeyring : public QObject {
    Q_OBJECT
  public:
    struct Answer {
        bool ok = false;  // the request was carried out (a read: whether or not found)
        QString error;    // why not, from the store
        std::optional<QString> password;  // a read: the password kept, if any
    };
    using Callback = std::function<void(const Answer&)>;

    explicit PasswordKeyring(QObject* parent = nullptr);
    ~PasswordKeyring() override;

    // Asks the store whether it answers at all (a read of an entry that is not there), once;
    // until availabilityKnown, available() is false.
    void probe();
    bool available() const { return available_; }
    // Why the store does not answer, as it said (for the user, after our own words).
    const QString& unavailableReason() const { return unavailableReason_; }

    void read(const QString& entry, QObject* context, Callback done);
    void store(const QString& entry, const QString& password, QObject* context, Callback done);
    void remove(const QString& entry, QObject* context, Callback done);

  signals:
    void availabilityKnown(bool available);

  private:
    enum class Request { Read, Store, Remove };
    // The platform's store: carries out the request and calls `done` from the event loop.
    // An answer with `storeMissing` set means no store answers at all.
    struct StoreAnswer {
        Answer answer;
        bool storeMissing = false;
    };
    void startRequest(Request request, const QString& entry, const QString& password,
                      std::function<void(const StoreAnswer&)> done);

    bool probeStarted_ = false;
    bool available_ = false;
    QString unavailableReason_;
};

}  // namespace tarnwick::gui
