/*
 * Compares the main, about, splash and progress windows with fixed expectations: pixel positions,
 * captions, tool tips, images and frames that cannot be resized. Controls are found by object name
 * or through the forms' public members. Positions are read from freshly built windows without
 * showing them; only the menu and focus test shows its form, because it depends on the finished
 * menu bar layout and on visibility.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "gui/Unit1.h"
#include "gui/Unit2.h"
#include "gui/Unit3.h"
#include "gui/Unit5.h"
#include "window_test_support.h"

namespace {

// A control's object name and its expected geometry. Qt measures geometry() from the parent
// widget, so for a control inside a panel the rectangle is relative to that panel, not to the
// window.
struct Place {
    const char* name;
    QRect rect;
};

// A failed QVERIFY2 returns from this function only: the remaining places are skipped, but the
// calling test runs on and is still reported as failed. The control's name is the failure message,
// since the condition alone would not tell which entry was wrong.
void checkPlaces(const QWidget& window, std::initializer_list<Place> places) {
    for (const Place& place : places) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(place.name));
        QVERIFY2(control != nullptr, place.name);
        QVERIFY2(control->geometry() == place.rect, place.name);
    }
}

// Equal minimum and maximum sizes are what keeps the user from resizing the window. The size
// itself is not checked here.
void checkFixedFrame(const QWidget& window) {
    QCOMPARE(window.minimumSize(), window.maximumSize());
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void mainWindow() {
        TFormGlowna form;
        // The central widget is measured instead of the window, whose height also includes the
        // menu bar. The next check places it directly below that bar.
        QCOMPARE(form.centralWidget()->size(), QSize(381, 210));
        QCOMPARE(form.centralWidget()->y(), form.MainMenu1->height());
        // Only the start is compared; the title may go on after the version.
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("  Tarnwick ver. 4.0.2 ")));
        // Panel1 begins left of the visible area: -104 + 485 = 381, so its right end meets the
        // edge of the central widget.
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
        // Listed from left to right, because the index gives the expected position: the buttons
        // are 23 pixels wide with no gap, so the fourth one (i = 3) starts at x = 69.
        const QList<std::pair<QToolButton*, const char*>> tools = {
            {form.KonfFTP, "Konfiguracja serwerów FTP"},
            {form.WybierzAdif, "Wybierz plik ADIF"},
            {form.TworzLOG, "Utwórz plik *.LOG"},
            {form.Sortlog, "Sortuj *.LOG"},
            {form.TransferFTP, "Wysyłanie plików na serwer FTP"},
            {form.Pomoc, "Pomoc"},
            {form.Info, "Informacja o programie i autorze"}};
        for (int i = 0; i < tools.size(); ++i) {
            QCOMPARE(tools[i].first->geometry(), QRect(23 * i, 2, 23, 23));
            QCOMPARE(tools[i].first->toolTip(), QString::fromUtf8(tools[i].second));
            QVERIFY(!tools[i].first->icon().isNull());
        }
        tarnwick::test::verifyCaptionsFit(form);
        checkFixedFrame(form);
    }

    void mainWindowMenusAndFocus() {
        TFormGlowna form;
        // The main bar holds "&Plik" alone; the help menu sits in a second QMenuBar used as its
        // corner widget.
        QCOMPARE(form.MainMenu1->actions(), QList<QAction*>{form.File1->menuAction()});
        QCOMPARE(form.File1->title(), QStringLiteral("&Plik"));
        const QList<QAction*> file = form.File1->actions();
        QCOMPARE(file.size(), 3);
        QCOMPARE(file[0]->text(), QStringLiteral("Konfiguracja serwerów FTP"));
        QVERIFY(file[1]->isSeparator());
        QCOMPARE(file[2]->text(), QStringLiteral("Koniec programu"));
        // "&Pomoc" at the right end: in the menu bar's top-right corner.
        auto* corner = qobject_cast<QMenuBar*>(form.MainMenu1->cornerWidget(Qt::TopRightCorner));
        QVERIFY(corner != nullptr);
        QCOMPARE(corner->actions(), QList<QAction*>{form.Pomoc1->menuAction()});
        QCOMPARE(form.Pomoc1->title(), QStringLiteral("&Pomoc"));
        const QList<QAction*> help = form.Pomoc1->actions();
        QCOMPARE(help.size(), 3);
        QCOMPARE(help[0]->text(), QString::fromUtf8("&Działanie programu"));
        QVERIFY(help[1]->isSeparator());
        QCOMPARE(help[2]->text(), QStringLiteral("Info o programie..."));
        // Shown first, since the menu bar places its corner widget and menu titles when it is laid
        // out.
        form.show();
        // right() is the last pixel column inside the widget, so for a form 381 wide the edge is
        // 380, and 378 or more is accepted: a margin of up to 2 pixels.
        QVERIFY(corner->geometry().right() >= form.width() - 2 - 1);
        QVERIFY(corner->x() > form.MainMenu1->actionGeometry(form.File1->menuAction()).right());

        // Button3 has the focus when the window opens, so the walk along the focus chain starts
        // there.
        QCOMPARE(form.focusWidget(), form.Button3);
        QList<QWidget*> order;
        // The focus chain is a ring, so the loop ends when it comes back to Button3, which is
        // therefore not part of the collected order.
        for (QWidget* w = form.Button3->nextInFocusChain(); w != form.Button3;
             w = w->nextInFocusChain()) {
            // The chain also holds widgets that Tab never stops at, such as labels, and may hold
            // children that are windows of their own. Only visible Tab stops of this form count.
            if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(&form) && w->window() == &form) {
                order.append(w);
            }
        }
        // The Tab order differs from the order on the screen: the action buttons come before the
        // two edit boxes.
        QCOMPARE(order, (QList<QWidget*>{form.Button1, form.Button5, form.WyslijFTP, form.Edit1,
                                         form.Edit2, form.BitBtn1}));
    }

    void aboutWindow() {
        TFormInfo about;
        QCOMPARE(about.size(), QSize(291, 222));
        QCOMPARE(about.windowTitle(), QStringLiteral("  O programie"));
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
        QVERIFY(about.Label4->text().startsWith(
            QString::fromUtf8("Logi oparte są na skrypcie JAVA według ")));
        // A picture that could not be loaded would leave a null pixmap.
        QVERIFY(!about.Image1->pixmap().isNull());
        tarnwick::test::verifyCaptionsFit(about);
        checkFixedFrame(about);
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
        QCOMPARE(splash.Label1->text(), QStringLiteral("Tarnwick"));
        QCOMPARE(splash.Label4->text(), QStringLiteral("Version 4.0.2"));
        QCOMPARE(splash.Label2->text(), QString::fromUtf8("Ładuję aplikację, zaczekaj....."));
        // pixelSize() returns -1 for a font set in points, so this also proves that the size is
        // given in pixels and does not vary with the screen resolution.
        QCOMPARE(splash.Label1->font().pixelSize(), 43);
        QVERIFY(!splash.Image1->pixmap().isNull());
        tarnwick::test::verifyCaptionsFit(splash);
    }

    void progressWindowFrame() {
        // Only the fixed frame is checked for this window, not its size or contents.
        TFormPasek window;
        checkFixedFrame(window);
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
