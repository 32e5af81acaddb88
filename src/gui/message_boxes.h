#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "gui/messages.h"

class QWidget;

namespace tarnwick::gui {

// The application title: the executable's file name up to its first full stop, the first
// character unchanged and every following letter in lower case ("Tarnwick").
QString applicationTitle();

// Message boxes with one OK button, modal, returning once the user has closed them.
// A refusal: caption "Błąd", error icon.
void showRefusal(QWidget* parent, const QString& text);
// A notice of a completed command: caption "Informacja" (or the one given), information icon.
void showInformation(QWidget* parent, const QString& text,
                     const QString& caption = QString::fromUtf8(kInformationCaption));
// A plain notice of the upload window: the application title as caption, no icon.
void showPlainNotice(QWidget* parent, const QString& text);
// Whether to trust a secure server's identity and remember it: the server and its fingerprint,
// for a changed one also the remembered fingerprint with a warning; buttons "Tak" and "Nie",
// "Nie" the default (Enter, Esc and the close button answer no). True for "Tak".
bool askToTrustServer(QWidget* parent, const QString& server, const QString& fingerprint,
                      const QString& previous);
// The standard error box for what a command does not foresee: the error's text with a full
// stop added, the application title as caption, error icon.
void showStandardError(QWidget* parent, const QString& errorText);

// Runs a handler's body; whatever it throws is shown in the standard error box, so nothing
// escapes into the event loop.
void runGuarded(QWidget* parent, const std::function<void()>& body);

}  // namespace tarnwick::gui
