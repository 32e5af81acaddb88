#pragma once

// Helpers of the main window and start-up tests: which windows were shown, files to work on.

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace tarnwick::test {

// Records the captions of the windows of class Window as they are shown.
template <typename Window>
class ShownWindows : public QObject {
  public:
    ShownWindows() { qApp->installEventFilter(this); }
    QStringList captions;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<Window*>(object)) {
                captions.append(window->windowTitle());
            }
        }
        return false;
    }
};

// Writes `bytes` to `path`; returns whether it worked.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The folder of the running test executable, where the program keeps Tarnwick.ini.
inline QString executableFolder() {
    return QCoreApplication::applicationDirPath();
}

}  // namespace tarnwick::test
