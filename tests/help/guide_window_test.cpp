// The guide as built beside the programs, in the program's own guide window: its title, every
// picture it shows, and every link inside it leading to a place in it.
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>

#include "gui/help_window.h"

namespace {

using tarnwick::gui::HelpWindow;

// What the guide's text holds: its pictures, the places links may lead to, the links inside it.
struct GuideParts {
    QStringList pictures;
    QSet<QString> anchors;
    QStringList inwardLinks;
};

GuideParts partsOf(const QTextDocument& document) {
    GuideParts parts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat()) {
                parts.pictures.append(format.toImageFormat().name());
            }
            for (const QString& name : format.anchorNames()) {
                parts.anchors.insert(name);
            }
            const QString link = format.anchorHref();
            if (link.startsWith(QLatin1Char('#')) && !parts.inwardLinks.contains(link)) {
                parts.inwardLinks.append(link);
            }
        }
    }
    return parts;
}

bool isPicture(const QVariant& resource) {
    if (resource.canConvert<QImage>() && !resource.value<QImage>().isNull()) {
        return true;
    }
    if (resource.canConvert<QPixmap>() && !resource.value<QPixmap>().isNull()) {
        return true;
    }
    return !QImage::fromData(resource.toByteArray()).isNull();
}

}  // namespace

class GuideWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheGuideWithItsPicturesAndPlaces() {
        HelpWindow window;
        window.showGuide(tarnwick::gui::helpFolder() + QStringLiteral("/help/index.html"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tarnwick – działanie programu"));
        QTextBrowser* browser = window.browser();
        const GuideParts parts = partsOf(*browser->document());

        QVERIFY2(parts.pictures.contains(QStringLiteral("images/publikuj.png")),
                 qPrintable(parts.pictures.join(u' ')));
        for (const QString& picture : parts.pictures) {
            QVERIFY2(isPicture(browser->loadResource(QTextDocument::ImageResource, QUrl(picture))),
                     qPrintable(picture));
        }

        QVERIFY(parts.inwardLinks.contains(QStringLiteral("#publikowanie")));
        for (const QString& link : parts.inwardLinks) {
            QVERIFY2(parts.anchors.contains(link.mid(1)), qPrintable(link));
        }
        // A link followed in the window shows its place: the guide scrolls down to it.
        QScrollBar* scroll = browser->verticalScrollBar();
        QCOMPARE(scroll->value(), 0);
        browser->setSource(QUrl(QStringLiteral("#publikowanie")));
        QTRY_VERIFY(scroll->value() > 0);
    }
};

QTEST_MAIN(GuideWindowTest)
#include "guide_window_test.moc"
