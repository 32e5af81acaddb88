/*
 * Tells whether the desktop can open a given file, and shows the HTML guide in a text browser.
 * Outside Windows the file's type comes from its name, and the association files are read in turn
 * until one names an application for it. Showing the guide loads the page, takes the window title
 * from it and brings the window forward.
 */
#include "gui/help_window.h"

#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "config/config_dir.h"

namespace tarnwick::gui {

// The guide window's first size.
constexpr int kGuideWidth = 640;
constexpr int kGuideHeight = 560;

#ifndef Q_OS_WIN
namespace {
// The association files of the freedesktop desktops, most important first.
QStringList associationFiles() {
    QStringList files;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        files.append(folder + QStringLiteral("/mimeapps.list"));
    }
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        files.append(folder + QStringLiteral("/mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeinfo.cache"));
    }
    return files;
}

// True when the association file names an application for one of the types, outside its
// "[Removed Associations]" section.
bool namesApplication(const QString& file, const QStringList& types) {
    QFile associations(file);
    if (!associations.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    bool removed = false;
    while (!associations.atEnd()) {
        const QString line = QString::fromUtf8(associations.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each section header sets the flag afresh, so entries count again once another
            // section follows the removed one.
            removed = line == QStringLiteral("[Removed Associations]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (removed || equals < 0 || !types.contains(line.left(equals).trimmed())) {
            continue;
        }
        // An entry with an empty list names nothing: for "text/html=;" no text is left once the
        // semicolon goes, and the search continues.
        if (!line.mid(equals + 1).remove(QLatin1Char(';')).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}
}  // namespace
#endif

QString helpFolder() {
    return QString::fromStdString(helpDir().string());
}

bool desktopHasViewerFor(const QString& file) {
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    return true;
#else
    // Only the name is matched, not the content; an extension the database does not know gives the
    // default type, which counts as no viewer.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    if (type.isDefault()) {
        return false;
    }
    // An association file may list the type under an alias, so those names are looked for too.
    const QStringList types = QStringList{type.name()} + type.aliases();
    for (const QString& associations : associationFiles()) {
        if (namesApplication(associations, types)) {
            return true;
        }
    }
    return false;
#endif
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(true);
    resize(kGuideWidth, kGuideHeight);
}

void HelpWindow::showGuide(const QString& htmlFile) {
    browser_->setSource(QUrl::fromLocalFile(htmlFile));
    // The title belongs to the page just loaded, so this has to follow setSource.
    setWindowTitle(browser_->documentTitle());
    show();
    raise();
    activateWindow();
}

}  // namespace tarnwick::gui
