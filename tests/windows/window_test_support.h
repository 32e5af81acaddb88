#pragma once

// Small helpers shared by the tests of the upload and server configuration windows.

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "config/configuration.h"
#include "config/executable_dir.h"
#include "publish/upload.h"
#include "tests/support/ftp_test_server.h"

namespace tarnwick::test {

// A window's control by its name; fails the test when it is missing.
template <class T>
T* control(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

inline void click(const QWidget& window, const char* buttonName) {
    QTest::mouseClick(control<QPushButton>(window, buttonName), Qt::LeftButton);
}

inline QStringList entries(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) {
        list << box->itemText(i);
    }
    return list;
}

// Writes the 16 configuration values, in key order, beside the test's executable, where the
// windows look for them.
inline void writeConfiguration(const ConfigValues& values) {
    saveConfiguration(executableDir(), values);
}

// 16 distinct values in key order: "<tag> Adres1" ... "<tag> ADIF4".
inline ConfigValues taggedConfiguration(const std::string& tag) {
    ConfigValues values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = tag + " " + std::string(kConfigKeys[i].key);
    }
    return values;
}

inline QString qstr(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Every label's and button's caption fits its control in the window font, so nothing is cut
// off on the screen; a button needs a little room beside its caption for its frame and icon.
inline void verifyCaptionsFit(const QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->window() != &window) {
            continue;
        }
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                          .arg(label->objectName())
                                                          .arg(needed)
                                                          .arg(label->width())));
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() != &window) {
            continue;
        }
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + icon + 8;
        QVERIFY2(needed <= button->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                           .arg(button->objectName())
                                                           .arg(needed)
                                                           .arg(button->width())));
    }
}

// The window's caption, its client size that cannot be changed, and captions that fit.
inline void verifyFrame(const QWidget& window, const char* caption, QSize size) {
    QCOMPARE(window.windowTitle(), QString::fromUtf8(caption));
    QCOMPARE(window.size(), size);
    QCOMPARE(window.minimumSize(), size);
    QCOMPARE(window.maximumSize(), size);
    verifyCaptionsFit(window);
}

// The upload window always uploads to port 21, so its test server has to listen there. Another
// test run on the same machine may hold the port for a while: the start is tried again for up
// to 20 seconds.
inline std::unique_ptr<FtpTestServer> startServerOnPort21(const std::filesystem::path& root) {
    FtpServerOptions options;
    options.root = root;
    options.port = kFtpPort;
    auto server = std::make_unique<FtpTestServer>(options);
    QDeadlineTimer deadline(20000);
    while (!server->running() && !deadline.hasExpired()) {
        QTest::qWait(500);
        server.reset();
        server = std::make_unique<FtpTestServer>(options);
    }
    return server;
}

}  // namespace tarnwick::test

#define START_SERVER_ON_PORT_21(server, rootDir)                                             \
    const auto server = tarnwick::test::startServerOnPort21(rootDir);                        \
    if (!server->running()) {                                                                \
        QSKIP(qPrintable(                                                                    \
            QStringLiteral("the upload window always connects to port 21, and the test FTP " \
                           "server could not listen on 127.0.0.1:21: %1")                    \
                .arg(QString::fromStdString(server->error()))));                             \
    }
