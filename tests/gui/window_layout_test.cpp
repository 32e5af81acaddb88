/*
 * Builds the main window, the about box, the splash screen and the progress window one at a time
 * and compares them with fixed expectations: pixel positions, captions, menus, tool tips and the
 * Tab order. Child widgets are looked up by object name, so renaming one in the window's code
 * breaks its test as surely as moving it does. Each test creates its own window and shares nothing
 * with the others but the configuration folder. Most checks work on a window that was never shown;
 * only the test of menus and focus shows one, because it needs the menu bar laid out.
 */
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

#include "gui/about_dialog.h"
#include "gui/main_window.h"
#include "gui/progress_window.h"
#include "gui/splash_screen.h"
#include "tests/gui/window_test_support.h"

using namespace tarnwick::gui;
using namespace tarnwick::test;

namespace {

// The rectangle is given as x, y, width and height, relative to the widget's parent and not to the
// window.
struct Place {
    const char* name;
    QRect rect;
};

// Finds each widget at any depth below the window and compares its rectangle exactly, with no
// tolerance. The null check has to come first, since the next line uses the pointer. The first
// mismatch ends this call and reports the widget's name, so later places in the list go unchecked
// until it is put right, while the calling test continues.
void checkPlaces(const QWidget& window, std::initializer_list<Place> places) {
    for (const Place& place : places) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(place.name));
        QVERIFY2(control != nullptr, place.name);
        QVERIFY2(control->geometry() == place.rect, place.name);
    }
}

QLabel* label(const QWidget& window, const char* name) {
    return control<QLabel>(window, name);
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
  private:
    // Created with the test object, so it exists before any of the windows. No test in this class
    // writes a configuration into it.
    ConfigFolder config_;

  private slots:
    void mainWindow() {
        MainWindow form;
        QCOMPARE(form.centralWidget()->size(), QSize(381, 210));
        // The content begins directly under the menu bar, however high the style draws that bar.
        // The places below are measured inside the content and so do not depend on the bar's
        // height.
        QCOMPARE(form.centralWidget()->y(), control<QMenuBar>(form, "mainMenu")->height());
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("  Tarnwick ver. 4.0.2 ")));
        // The line under the tool bar starts left of the edge and still ends at the content's
        // width: -104 + 485 = 381.
        checkPlaces(form, {{"toolBar", {0, 0, 381, 29}},
                           {"toolBarLine", {-104, 27, 485, 2}},
                           {"adifPathLabel", {4, 32, 97, 13}},
                           {"adifPathEdit", {4, 48, 261, 21}},
                           {"pickAdifButton", {272, 47, 97, 25}},
                           {"createLogButton", {96, 72, 105, 25}},
                           {"logPathLabel", {4, 105, 101, 13}},
                           {"logPathEdit", {4, 124, 261, 21}},
                           {"splitLogButton", {96, 148, 105, 25}},
                           {"uploadButton", {40, 178, 225, 25}},
                           {"closeButton", {296, 178, 73, 25}}});
        const QList<std::pair<const char*, const char*>> tools = {
            {"serverConfigToolButton", "Konfiguracja serwerów FTP"},
            {"pickAdifToolButton", "Wybierz plik ADIF"},
            {"createLogToolButton", "Utwórz plik *.LOG"},
            {"splitLogToolButton", "Sortuj *.LOG"},
            {"uploadToolButton", "Wysyłanie plików na serwer FTP"},
            {"helpToolButton", "Pomoc"},
            {"aboutToolButton", "Informacja o programie i autorze"},
            {"publishToolButton",
             "Publikuj: plik LOG, pliki TXT i wysyłka zmienionych plików na serwer stacji"}};
        // The buttons are 23 pixels wide and stand side by side without gaps, so the position in
        // the list gives x: the first is at 0 and the eighth at 23 * 7 = 161. Adding a tool in the
        // middle shifts all those after it.
        for (int i = 0; i < tools.size(); ++i) {
            const auto* tool = control<QToolButton>(form, tools[i].first);
            QCOMPARE(tool->geometry(), QRect(23 * i, 2, 23, 23));
            QCOMPARE(tool->toolTip(), QString::fromUtf8(tools[i].second));
            QVERIFY(!tool->icon().isNull());
        }
        verifyCaptionsFit(form);
        verifyFixedFrame(form);
    }

    void mainWindowMenusAndFocus() {
        MainWindow form;
        auto* mainMenu = control<QMenuBar>(form, "mainMenu");
        auto* fileMenu = control<QMenu>(form, "fileMenu");
        auto* helpMenu = control<QMenu>(form, "helpMenu");
        const QList<QAction*> bar = mainMenu->actions();
        // Separators count as actions, so the bar has three entries for two menus, and the indexes
        // used below include them.
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0], fileMenu->menuAction());
        QVERIFY(bar[1]->isSeparator());
        QCOMPARE(bar[2], helpMenu->menuAction());
        QCOMPARE(fileMenu->title(), QStringLiteral("&Plik"));
        const QList<QAction*> file = fileMenu->actions();
        QCOMPARE(file.size(), 6);
        QCOMPARE(file[0]->text(), QStringLiteral("Konfiguracja serwerów FTP"));
        QVERIFY(file[1]->isSeparator());
        QCOMPARE(file[2]->text(), QStringLiteral("Publikuj"));
        QCOMPARE(file[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(file[3]->text(), QStringLiteral("Publikuj automatycznie"));
        // The automatic mode is a switch and must be off in a newly built window.
        QVERIFY(file[3]->isCheckable() && !file[3]->isChecked());
        QVERIFY(file[4]->isSeparator());
        QCOMPARE(file[5]->text(), QStringLiteral("Koniec programu"));
        QCOMPARE(helpMenu->title(), QStringLiteral("&Pomoc"));
        const QList<QAction*> help = helpMenu->actions();
        QCOMPARE(help.size(), 3);
        QCOMPARE(help[0]->text(), QString::fromUtf8("&Działanie programu"));
        QVERIFY(help[1]->isSeparator());
        QCOMPARE(help[2]->text(), QStringLiteral("Info o programie..."));
        // A menu item and its tool button are one action; the menus show no pictures.
        QCOMPARE(control<QToolButton>(form, "serverConfigToolButton")->defaultAction(), file[0]);
        QCOMPARE(control<QToolButton>(form, "publishToolButton")->defaultAction(), file[2]);
        QCOMPARE(control<QToolButton>(form, "helpToolButton")->defaultAction(), help[0]);
        QCOMPARE(control<QToolButton>(form, "aboutToolButton")->defaultAction(), help[2]);
        // The tool buttons must have icons, as mainWindow() checks, while the actions they share
        // with the menus must have none. The pictures therefore belong to the buttons, since an
        // icon set on an action would appear in the menu too.
        for (const QAction* item : {file[0], file[2], file[5], help[0], help[2]}) {
            QVERIFY(item->icon().isNull());
        }
        // The menu bar's item positions and the window's initial focus are examined next, so the
        // window is shown first.
        form.show();
        // "&Pomoc" at the right end of the same bar, after the separator.
        const QRect helpTitle = mainMenu->actionGeometry(helpMenu->menuAction());
        // Allows a margin of a few pixels that depends on the style: in a window 381 pixels wide
        // the title must reach x = 373 or beyond.
        QVERIFY(helpTitle.right() >= form.width() - 8);
        QVERIFY(helpTitle.x() > mainMenu->actionGeometry(fileMenu->menuAction()).right());

        QWidget* first = control<QWidget>(form, "pickAdifButton");
        QCOMPARE(form.focusWidget(), first);
        QList<QWidget*> order;
        // The focus chain is a ring through all widgets, so the walk ends when it comes back to
        // its start, which is why pickAdifButton is missing from the expected order. Widgets that
        // Tab skips, hidden ones and those belonging to another window, such as a menu, are passed
        // over.
        for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(&form) && w->window() == &form) {
                order.append(w);
            }
        }
        QList<QWidget*> expected;
        // The order is not the one seen on screen: three buttons come before the path fields above
        // them. No tool button is listed, so these must not accept the Tab focus that QToolButton
        // has by default.
        for (const char* name : {"createLogButton", "splitLogButton", "uploadButton",
                                 "adifPathEdit", "logPathEdit", "closeButton"}) {
            expected.append(control<QWidget>(form, name));
        }
        QCOMPARE(order, expected);
    }

    void aboutWindow() {
        AboutDialog about;
        verifyFrame(about, "  O programie", QSize(291, 222));
        checkPlaces(about, {{"createsFromAdifLabel", {76, 4, 132, 13}},
                            {"txtFilesLabel", {74, 20, 132, 13}},
                            {"forWebPagesLabel", {60, 36, 170, 13}},
                            {"scriptCreditLabel", {34, 52, 229, 13}},
                            {"uploadsLabel", {9, 68, 275, 13}},
                            {"versionLabel", {114, 83, 60, 13}},
                            {"releaseDateLabel", {100, 99, 85, 13}},
                            {"copyrightLabel", {87, 114, 116, 13}},
                            {"pictureLabel", {100, 140, 86, 31}},
                            {"closeButton", {107, 194, 73, 25}}});
        QVERIFY(label(about, "scriptCreditLabel")
                    ->text()
                    .startsWith(QString::fromUtf8("Logi oparte są na skrypcie JAVA według ")));
        QCOMPARE(label(about, "versionLabel")->text(), QStringLiteral("Wersja 4.0.2"));
        // A picture that failed to load leaves a null pixmap while the label keeps its place, so
        // the position check alone would not notice it.
        QVERIFY(!label(about, "pictureLabel")->pixmap().isNull());
    }

    void splashScreen() {
        SplashScreen splash;
        QCOMPARE(splash.size(), QSize(393, 230));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        // Positions count from each widget's own parent, so pictureLabel at (1, 1) lies one pixel
        // inside its parent, not in the splash screen's corner.
        checkPlaces(splash, {{"outerFrame", {0, 0, 391, 256}},
                             {"innerFrame", {10, 9, 371, 212}},
                             {"pictureFrame", {10, 11, 116, 116}},
                             {"pictureLabel", {1, 1, 110, 110}},
                             {"productNameLabel", {153, 16, 184, 60}},
                             {"versionLabel", {197, 87, 81, 16}},
                             {"copyrightLabel", {171, 122, 139, 15}},
                             {"rightsLabel", {20, 132, 98, 15}},
                             {"loadingLabel", {100, 161, 173, 16}},
                             {"progressBar", {5, 183, 356, 16}}});
        QCOMPARE(label(splash, "productNameLabel")->text(), QStringLiteral("Tarnwick"));
        QCOMPARE(label(splash, "versionLabel")->text(), QStringLiteral("Version 4.0.2"));
        QCOMPARE(label(splash, "loadingLabel")->text(),
                 QString::fromUtf8("Ładuję aplikację, zaczekaj....."));
        // pixelSize gives -1 for a font set in points, so the size must be set in pixels, which
        // keeps the name's height independent of the screen's resolution.
        QCOMPARE(label(splash, "productNameLabel")->font().pixelSize(), 43);
        QVERIFY(!label(splash, "pictureLabel")->pixmap().isNull());
        verifyCaptionsFit(splash);
    }

    void progressWindowFrame() {
        ProgressWindow window;
        verifyFixedFrame(window);
    }
};

// Supplies main with a QApplication, which widgets need. The include after it brings in the
// meta-object code for the Q_OBJECT class, which is defined in this source file and not in a
// header.
QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
