#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

#include "gui/Unit1.h"
#include "gui/Unit2.h"
#include "gui/Unit3.h"
#include "gui/Unit5.h"
#include "tests/gui/window_test_support.h"

using namespace tarnwick::test;

namespace {

struct Place {
    const char* name;
    QRect rect;
};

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
    ConfigFolder config_;

  private slots:
    void mainWindow() {
        TFormGlowna form;
        QCOMPARE(form.centralWidget()->size(), QSize(381, 210));
        QCOMPARE(form.centralWidget()->y(), control<QMenuBar>(form, "MainMenu1")->height());
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("  Tarnwick ver. 4.0.2 ")));
        checkPlaces(form, {{"ToolBar1", {0, 0, 381, 29}},
                           {"Panel1", {-104, 27, 485, 2}},
                           {"Label1", {4, 32, 97, 13}},
                           {"Edit1", {4, 48, 261, 21}},
                           {"Button3", {272, 47, 97, 25}},
                           {"Button1", {96, 72, 105, 25}},
                           {"Label3", {4, 105, 101, 13}},
                           {"Edit2", {4, 124, 261, 21}},
                           {"Button5", {96, 148, 105, 25}},
                           {"WyslijFTP", {40, 178, 225, 25}},
                           {"BitBtn1", {296, 178, 73, 25}}});
        const QList<std::pair<const char*, const char*>> tools = {
            {"KonfFTP", "Konfiguracja serwerów FTP"},
            {"WybierzAdif", "Wybierz plik ADIF"},
            {"TworzLOG", "Utwórz plik *.LOG"},
            {"Sortlog", "Sortuj *.LOG"},
            {"TransferFTP", "Wysyłanie plików na serwer FTP"},
            {"Pomoc", "Pomoc"},
            {"Info", "Informacja o programie i autorze"}};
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
        TFormGlowna form;
        auto* mainMenu = control<QMenuBar>(form, "MainMenu1");
        auto* fileMenu = control<QMenu>(form, "File1");
        auto* helpMenu = control<QMenu>(form, "Pomoc1");
        const QList<QAction*> bar = mainMenu->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0], fileMenu->menuAction());
        QVERIFY(bar[1]->isSeparator());
        QCOMPARE(bar[2], helpMenu->menuAction());
        QCOMPARE(fileMenu->title(), QStringLiteral("&Plik"));
        const QList<QAction*> file = fileMenu->actions();
        QCOMPARE(file.size(), 3);
        QCOMPARE(file[0]->text(), QStringLiteral("Konfiguracja serwerów FTP"));
        QVERIFY(file[1]->isSeparator());
        QCOMPARE(file[2]->text(), QStringLiteral("Koniec programu"));
        QCOMPARE(helpMenu->title(), QStringLiteral("&Pomoc"));
        const QList<QAction*> help = helpMenu->actions();
        QCOMPARE(help.size(), 3);
        QCOMPARE(help[0]->text(), QString::fromUtf8("&Działanie programu"));
        QVERIFY(help[1]->isSeparator());
        QCOMPARE(help[2]->text(), QStringLiteral("Info o programie..."));
        form.show();
        // "&Pomoc" at the right end of the same bar, after the separator.
        const QRect helpTitle = mainMenu->actionGeometry(helpMenu->menuAction());
        QVERIFY(helpTitle.right() >= form.width() - 8);
        QVERIFY(helpTitle.x() > mainMenu->actionGeometry(fileMenu->menuAction()).right());

        QWidget* first = control<QWidget>(form, "Button3");
        QCOMPARE(form.focusWidget(), first);
        QList<QWidget*> order;
        for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(&form) && w->window() == &form) {
                order.append(w);
            }
        }
        QList<QWidget*> expected;
        for (const char* name : {"Button1", "Button5", "WyslijFTP", "Edit1", "Edit2", "BitBtn1"}) {
            expected.append(control<QWidget>(form, name));
        }
        QCOMPARE(order, expected);
    }

    void aboutWindow() {
        TFormInfo about;
        verifyFrame(about, "  O programie", QSize(291, 222));
        checkPlaces(about, {{"Label1", {76, 4, 132, 13}},
                            {"Label2", {74, 20, 132, 13}},
                            {"Label8", {60, 36, 170, 13}},
                            {"Label4", {34, 52, 229, 13}},
                            {"Label6", {9, 68, 275, 13}},
                            {"Label5", {114, 83, 60, 13}},
                            {"Label7", {100, 99, 85, 13}},
                            {"Label3", {87, 114, 116, 13}},
                            {"Image1", {100, 140, 86, 31}},
                            {"BitBtn1", {107, 194, 73, 25}}});
        QVERIFY(label(about, "Label4")
                    ->text()
                    .startsWith(QString::fromUtf8("Logi oparte są na skrypcie JAVA według ")));
        QCOMPARE(label(about, "Label5")->text(), QStringLiteral("Wersja 4.0.2"));
        QVERIFY(!label(about, "Image1")->pixmap().isNull());
    }

    void splashScreen() {
        TSplashScreen splash;
        QCOMPARE(splash.size(), QSize(393, 230));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        checkPlaces(splash, {{"Panel1", {0, 0, 391, 256}},
                             {"Panel2", {10, 9, 371, 212}},
                             {"Panel3", {10, 11, 116, 116}},
                             {"Image1", {1, 1, 110, 110}},
                             {"Label1", {153, 16, 184, 60}},
                             {"Label4", {197, 87, 81, 16}},
                             {"Label3", {171, 122, 139, 15}},
                             {"Label5", {20, 132, 98, 15}},
                             {"Label2", {100, 161, 173, 16}},
                             {"ProgressBar1", {5, 183, 356, 16}}});
        QCOMPARE(label(splash, "Label1")->text(), QStringLiteral("Tarnwick"));
        QCOMPARE(label(splash, "Label4")->text(), QStringLiteral("Version 4.0.2"));
        QCOMPARE(label(splash, "Label2")->text(),
                 QString::fromUtf8("Ładuję aplikację, zaczekaj....."));
        QCOMPARE(label(splash, "Label1")->font().pixelSize(), 43);
        QVERIFY(!label(splash, "Image1")->pixmap().isNull());
        verifyCaptionsFit(splash);
    }

    void progressWindowFrame() {
        TFormPasek window;
        verifyFixedFrame(window);
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
