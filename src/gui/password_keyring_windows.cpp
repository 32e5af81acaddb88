// The Windows Credential Manager: one generic credential per entry, named "Tarnwick/<entry>",
// holding the password as UTF-8, kept with the user's profile.

#include <windows.h>
// after windows.h
#include <wincred.h>

#include <QByteArray>
#include <QMetaObject>

#include "gui/password_keyring.h"

namespace tarnwick::gui {

namespace {

// With FORMAT_MESSAGE_ALLOCATE_BUFFER Windows stores the address of its own buffer in `text`,
// hence the cast, and LocalFree() must release it. On failure `text` stays null, which LocalFree()
// accepts. Trimming takes off the line break that system messages end with.
QString systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length > 0 ? QString::fromWCharArray(text, static_cast<int>(length))
                                 : QStringLiteral("Windows error %1").arg(code);
    LocalFree(text);
    return message.trimmed();
}

}  // namespace

// The credential call itself runs at once on the calling thread; just the answer is queued. As the
// queued call has the keyring as its context, it is dropped if the keyring is destroyed first.
void PasswordKeyring::startRequest(Request request, const QString& entry, const QString& password,
                                   std::function<void(const StoreAnswer&)> done) {
    const std::wstring target = (QStringLiteral("Tarnwick/") + entry).toStdWString();
    StoreAnswer got;
    DWORD error = ERROR_SUCCESS;
    if (request == Request::Read) {
        PCREDENTIALW credential = nullptr;
        if (CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            got.answer.password =
                QString::fromUtf8(reinterpret_cast<const char*>(credential->CredentialBlob),
                                  static_cast<qsizetype>(credential->CredentialBlobSize));
            // fromUtf8() has made its own copy, so the buffer can be wiped before it is freed.
            SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
            CredFree(credential);
        } else {
            error = GetLastError();
        }
    } else if (request == Request::Store) {
        // A copy of our own, since the structure wants a writable pointer and the bytes are
        // overwritten after the write.
        QByteArray blob = password.toUtf8();
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = const_cast<wchar_t*>(target.c_str());
        credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
        credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
        credential.Persist = CRED_PERSIST_ENTERPRISE;
        if (!CredWriteW(&credential, 0)) {
            error = GetLastError();
        }
        blob.fill('\0');
    } else if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        error = GetLastError();
    }
    // An absent entry is no failure for a read, which then answers without a password, nor for a
    // removal, whose aim is already met.
    got.answer.ok =
        error == ERROR_SUCCESS || (request != Request::Store && error == ERROR_NOT_FOUND);
    if (!got.answer.ok) {
        got.answer.error = systemMessage(error);
    }
    // This error means that the logon session has no credential set, so no other request could
    // succeed either.
    got.storeMissing = error == ERROR_NO_SUCH_LOGON_SESSION;
    // Answered from the event loop, as the keyring on Linux answers.
    QMetaObject::invokeMethod(
        this, [done = std::move(done), got] { done(got); }, Qt::QueuedConnection);
}

}  // namespace tarnwick::gui
