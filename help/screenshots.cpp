// Takes the guide's pictures from the program's own windows, Polish Qt texts loaded, into the
// folder given (help/images when the guide is refreshed), plus pictures for checking by eye:
// the guide window, or on Windows, where the guide is Tarnwick.chm, the help file beside this
// program in the system's viewer, its Contents and its Index. The commands pictured are found
// by their captions, as the user sees them.
// Run it on an X display in the Polish locale, e.g. (one line)
//
//   LC_ALL=pl_PL.UTF-8 xvfb-run -s "-screen 0 800x600x24" build/bin/help_screenshots
//       help/images /tmp/extra [SAMPLE_DIR]
//
// or the Windows build under Wine, as Windows users see the windows: scripts/guide-pictures.sh.
// The windows hold made-up sample data: a log in SAMPLE_DIR (made when missing; a folder with a
// name such as a user's log folder has, so that the pictures look as a user sees them), else in
// a temporary folder. Nothing of the user's is read.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <fstream>
#include <iterator>
#ifdef _WIN32
// windows.h comes before the common controls' header.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#endif

#include "config/config_dir.h"
#include "config/station_choices.h"
#include "gui/application.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/server_config_dialog.h"
#include "gui/startup.h"
#include "gui/upload_window.h"
#include "sources/listen_source.h"
#include "tests/gui/window_test_support.h"
#include "tests/sources/udp_sender.h"

namespace {

using tarnwick::test::control;

// Lets the window system draw what was shown, then saves the screen's part under `area`.
bool saveScreen(const QRect& area, const QString& file) {
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
        0, area.x(), area.y(), area.width(), area.height());
    const bool saved = picture.save(file, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
}

bool saveWindow(const QWidget& window, const QString& file) {
    return saveScreen(window.frameGeometry(), file);
}

// The window's action whose caption, without its "&", is `caption`; null when it has none.
QAction* actionCaptioned(const QWidget& window, const QString& caption) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text().remove(QLatin1Char('&')) == caption) {
            return action;
        }
    }
    return nullptr;
}

// The main window while it publishes its ADIF file by itself: the status bar telling the first
// publish's outcome (here the retry after a failed connection: the sample server is made up).
bool saveAutomaticPublishing(QMainWindow& form, const QString& file) {
    tarnwick::test::ModalWatcher watcher;  // the password asked; any other box is answered
    watcher.answerDialog([](QDialog& dialog) {
        if (auto* question = qobject_cast<QInputDialog*>(&dialog)) {
            question->setTextValue(QStringLiteral("haslo"));
            question->accept();
        } else {
            dialog.reject();
        }
    });
    QAction* automatic = actionCaptioned(form, QStringLiteral("Publikuj automatycznie"));
    if (automatic == nullptr) {
        std::fprintf(stderr,
                     "no \"Publikuj automatycznie\" in this build: %s shows the window "
                     "without it\n",
                     qPrintable(file));
    } else {
        automatic->trigger();
        const auto* status = form.findChild<QStatusBar*>();
        constexpr int kPublishWaitMs = 60000;
        if (status == nullptr || !QTest::qWaitFor(
                                     [status] {
                                         // A publish's outcome, not the start of the watch.
                                         const QString text = status->currentMessage();
                                         return text.startsWith(QStringLiteral("Opublikowano")) ||
                                                text.contains(QStringLiteral("ponowię"));
                                     },
                                     kPublishWaitMs)) {
            std::fprintf(stderr, "the status bar said nothing about publishing\n");
        }
    }
    const bool saved = saveWindow(form, file);
    if (automatic != nullptr && automatic->isChecked()) {
        automatic->trigger();
    }
    return saved;
}

// The search page's dialog of the upload window's station, with WSJT-X chosen as the source of
// QSOs for automatic publishing.
bool saveQsoSourceDialog(tarnwick::gui::UploadWindow& upload, const QString& file) {
    bool saved = false;
    tarnwick::test::ModalWatcher watcher;
    watcher.answerDialog([&](QDialog& dialog) {
        auto* source = control<QComboBox>(dialog, "qsoSourceCombo");
        source->setCurrentIndex(source->findText(QStringLiteral("WSJT-X / JTDX (UDP)")));
        saved = saveWindow(dialog, file);
        dialog.reject();
    });
    tarnwick::test::click(upload, "searchPageButton");
    if (watcher.captions().isEmpty()) {
        std::fprintf(stderr, "Wyszukiwarka... opened no dialog\n");
    }
    return saved;
}

// The main window while automatic publishing listens to WSJT-X: the status bar naming the QSO
// that WSJT-X announced (a datagram captured from it, sent to its usual port).
bool saveReceivedQso(QMainWindow& form, const QString& file) {
    std::ifstream in(std::string(TARNWICK_SOURCES_FIXTURES) + "/wsjtx-ft8-qso-logged-schema2.bin",
                     std::ios::binary);
    const std::string datagram(std::istreambuf_iterator<char>(in), {});
    QAction* automatic = actionCaptioned(form, QStringLiteral("Publikuj automatycznie"));
    const auto* status = form.findChild<QStatusBar*>();
    if (automatic == nullptr || status == nullptr || datagram.empty()) {
        std::fprintf(stderr, "no automatic publishing or no datagram: %s not taken\n",
                     qPrintable(file));
        return false;
    }
    tarnwick::test::ModalWatcher watcher;  // the password is known; a box would be answered
    automatic->trigger();
    auto* lastQso = form.findChild<QLabel*>(QStringLiteral("lastQsoLabel"));
    tarnwick::test::UdpSender logger;
    constexpr int kReceiveWaitMs = 60000;
    const bool received =
        lastQso != nullptr && QTest::qWaitFor(
                                  [&] {
                                      if (lastQso->text().isEmpty()) {
                                          logger.send(tarnwick::kLoopbackAddress, 2237, datagram);
                                          QTest::qWait(500);
                                      }
                                      // And the publish that followed.
                                      const QString text = status->currentMessage();
                                      return !lastQso->text().isEmpty() &&
                                             (text.startsWith(QStringLiteral("Opublikowano")) ||
                                              text.contains(QStringLiteral("ponowię")));
                                  },
                                  kReceiveWaitMs);
    if (!received) {
        std::fprintf(stderr, "the status bar named no QSO received\n");
    }
    const bool saved = received && saveWindow(form, file);
    if (automatic->isChecked()) {
        automatic->trigger();
    }
    return saved;
}

#ifdef _WIN32
// The help file in the system's viewer, its Contents pane and then its Index pane.
bool saveHelpViewer(const QString& helpFile, const QDir& extra) {
    if (!QFileInfo::exists(helpFile)) {
        std::fprintf(stderr, "no %s beside this program\n", qPrintable(helpFile));
        return false;
    }
    QProcess::startDetached(QStringLiteral("hh.exe"), {QDir::toNativeSeparators(helpFile)});
    HWND viewer = nullptr;
    HWND tabs = nullptr;
    constexpr int kViewerStartMs = 60000;
    const bool shown = QTest::qWaitFor(
        [&] {
            viewer = FindWindowW(L"HH Parent", nullptr);
            tabs = viewer != nullptr ? FindWindowExW(viewer, nullptr, WC_TABCONTROLW, nullptr)
                                     : nullptr;
            if (viewer != nullptr && tabs == nullptr) {  // the tabs are in the navigation pane
                for (HWND child = GetWindow(viewer, GW_CHILD); child != nullptr && tabs == nullptr;
                     child = GetWindow(child, GW_HWNDNEXT)) {
                    tabs = FindWindowExW(child, nullptr, WC_TABCONTROLW, nullptr);
                }
            }
            return tabs != nullptr && IsWindowVisible(viewer);
        },
        kViewerStartMs);
    if (!shown) {
        std::fprintf(stderr, "the help viewer showed no Contents and Index\n");
        return false;
    }
    const auto saveViewer = [viewer](const QString& file) {
        RECT frame{};
        GetWindowRect(viewer, &frame);
        return saveScreen(
            QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top), file);
    };
    bool ok = saveViewer(extra.filePath("chm_spis.png"));
    // The second tab, Index, as a click on it selects it (the viewer hears of the change).
    SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
    ok = saveViewer(extra.filePath("chm_indeks.png")) && ok;
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    return ok;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: help_screenshots GUIDE_IMAGES_DIR EXTRA_DIR [SAMPLE_DIR]\n");
        return 2;
    }
    const QDir images(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    const QDir extra(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    tarnwick::gui::loadQtTranslation();
    tarnwick::test::TempDir work;
    QDir::setCurrent(tarnwick::test::qstr(work.path()));
    tarnwick::setConfigDir(work.path());
    const std::filesystem::path sampleDir =
        argc == 4 ? std::filesystem::path(argv[3]) : work / "logi";
    std::filesystem::create_directories(sampleDir);
    const std::string logs = (sampleDir / "").string();
    tarnwick::test::writeBytes(sampleDir / "sp9xyz.adi", tarnwick::test::kSampleAdif);
    tarnwick::test::writeConfiguration({"ftp.sp9xyz.pl", "", "", "", "/public_html/log/", "", "",
                                        "", logs, "", "", "", logs + "sp9xyz.adi", "", "", ""});
    bool ok = true;

    const tarnwick::gui::Application windows;
    if (windows.mainWindow() == nullptr || windows.uploadWindow() == nullptr ||
        windows.serverConfigDialog() == nullptr) {
        std::fprintf(stderr, "a window could not be created\n");
        return 1;
    }
    tarnwick::gui::MainWindow& form = *windows.mainWindow();
    tarnwick::gui::ServerConfigDialog& serverConfig = *windows.serverConfigDialog();
    tarnwick::gui::UploadWindow& upload = *windows.uploadWindow();
    {
        tarnwick::test::ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(logs));
            dialog.resize(720, 360);
            // Every column as wide as its texts: the size, type and date in full.
            QTest::qWait(300);
            for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
                view->header()->resizeSections(QHeaderView::ResizeToContents);
            }
            ok = saveWindow(dialog, images.filePath("wybor_adif.png")) && ok;
            tarnwick::test::chooseFile(dialog, QString::fromStdString(logs + "sp9xyz.adi"));
        });
        tarnwick::test::click(form, "pickAdifButton");
        tarnwick::test::click(form, "createLogButton");
    }
    ok = saveWindow(form, images.filePath("glowne.png")) && ok;

    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        std::fprintf(stderr, "the main window did not become active\n");
    }
    // The menu "Plik", opened from the keyboard, with its publishing commands.
    QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    QTest::qWait(300);
    if (QWidget* menu = QApplication::activePopupWidget()) {
        ok = saveScreen(form.frameGeometry().united(menu->frameGeometry()),
                        images.filePath("publikuj.png")) &&
             ok;
        menu->close();
    } else {
        std::fprintf(stderr, "Alt+P opened no menu\n");
        ok = false;
    }

    serverConfig.show();
    ok = saveWindow(serverConfig, images.filePath("konfiguracja.png")) && ok;
    serverConfig.hide();
    upload.show();
    control<QComboBox>(upload, "hostCombo")->setEditText(QStringLiteral("ftp.sp9xyz.pl"));
    control<QComboBox>(upload, "remoteDirCombo")->setEditText(QStringLiteral("/public_html/log/"));
    control<QComboBox>(upload, "localDirCombo")->setEditText(QString::fromStdString(logs));
    control<QLineEdit>(upload, "userEdit")->setText(QStringLiteral("sp9xyz"));
    control<QLineEdit>(upload, "passwordEdit")->setText(QStringLiteral("haslo"));
    ok = saveWindow(upload, images.filePath("wysylka.png")) && ok;
    upload.hide();
    // The first "Publikuj", no station used yet: the upload window as the publish's first step,
    // the station's values chosen, closed before the (made-up) server is asked.
    if (QAction* publish = actionCaptioned(form, QStringLiteral("Publikuj"))) {
        tarnwick::test::ModalWatcher watcher;
        watcher.answerDialog([&](QDialog& dialog) {
            for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
                control<QComboBox>(dialog, list)->setCurrentIndex(0);
            }
            ok = saveWindow(dialog, images.filePath("publikuj_pierwszy.png")) && ok;
            dialog.reject();
        });
        publish->trigger();
    } else {
        std::fprintf(stderr, "no \"Publikuj\" in this build\n");
        ok = false;
    }
    // Slot 1 as the station last uploaded to by its user.
    tarnwick::saveStationChoices(work.path(), 1, {.user = "sp9xyz"});
    tarnwick::saveLastStation(work.path(), 1);
    ok = saveAutomaticPublishing(form, images.filePath("publikuj_status.png")) && ok;
    // The station's QSOs from WSJT-X, on its usual port.
    upload.show();
    ok = saveQsoSourceDialog(upload, images.filePath("zrodlo_qso.png")) && ok;
    upload.hide();
    tarnwick::saveStationChoices(work.path(), 1,
                                 {.user = "sp9xyz", .qsoSource = tarnwick::QsoSource::Wsjtx});
    ok = saveReceivedQso(form, images.filePath("odebrano_qso.png")) && ok;

#ifdef _WIN32
    ok = saveHelpViewer(tarnwick::gui::helpFolder() + QStringLiteral("/Tarnwick.chm"), extra) && ok;
#else
    tarnwick::test::trigger(form, "showHelpAction");
    if (auto* guide = form.findChild<tarnwick::gui::HelpWindow*>()) {
        ok = saveWindow(*guide, extra.filePath("pomoc.png")) && ok;
    } else {
        std::fprintf(stderr, "the guide is not beside this program\n");
        ok = false;
    }
#endif
    return ok ? 0 : 1;
}
