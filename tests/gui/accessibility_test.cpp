// Every input control of every window is named for screen readers, and every tool button by
// its hint: walked through QAccessible as a screen reader sees the windows.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include "gui/about_dialog.h"
#include "gui/main_window.h"
#include "gui/progress_window.h"
#include "gui/server_config_dialog.h"
#include "gui/splash_screen.h"
#include "gui/upload_window.h"
#include "tests/gui/window_test_support.h"

using namespace tarnwick::gui;
using namespace tarnwick::test;

namespace {

// A control is named when a label names it (the relation that a screen reader reads beside the
// name; a combo box on Linux gives its text as its name) or when it has a name of its own that
// is not merely the text it holds.
bool named(QAccessibleInterface* control) {
    if (!control->relations(QAccessible::Label).isEmpty()) {
        return true;
    }
    const QString name = control->text(QAccessible::Name);
    return !name.trimmed().isEmpty() && name != control->text(QAccessible::Value);
}

bool isInputControl(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) != nullptr ||
           qobject_cast<const QComboBox*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr;
}

// The input controls and tool buttons under `node` that are not named as they should be, and
// how many input controls were looked at.
void findUnnamed(QAccessibleInterface* node, QStringList& unnamed, int& inputs) {
    const QObject* object = node->object();
    if (isInputControl(object)) {
        ++inputs;
        if (!named(node)) {
            unnamed.append(object->objectName());
        }
        return;  // a combo box's own edit line is part of it
    }
    if (const auto* button = qobject_cast<const QToolButton*>(object)) {
        if (node->text(QAccessible::Name) != button->toolTip() || button->toolTip().isEmpty()) {
            unnamed.append(object->objectName());
        }
    }
    for (int i = 0; i < node->childCount(); ++i) {
        findUnnamed(node->child(i), unnamed, inputs);
    }
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
  private:
    ConfigFolder config_;

    void verifyAllNamed(QWidget& window, int expectedInputs) {
        window.show();
        QStringList unnamed;
        int inputs = 0;
        findUnnamed(QAccessible::queryAccessibleInterface(&window), unnamed, inputs);
        QCOMPARE(unnamed.join(QLatin1Char(' ')), QString());
        QCOMPARE(inputs, expectedInputs);  // the walk reached every input control
        window.hide();
    }

  private slots:
    void initTestCase() { QAccessible::setActive(true); }

    void everyControlIsNamed() {
        MainWindow main;
        verifyAllNamed(main, 2);
        QCOMPARE(
            QAccessible::queryAccessibleInterface(main.findChild<QToolButton*>("helpToolButton"))
                ->text(QAccessible::Name),
            QStringLiteral("Pomoc"));
        UploadWindow upload;
        verifyAllNamed(upload, 7);
        ServerConfigDialog configuration;
        verifyAllNamed(configuration, 16);
        AboutDialog about;
        verifyAllNamed(about, 0);
        ProgressWindow progress;
        verifyAllNamed(progress, 0);
        SplashScreen splash;
        verifyAllNamed(splash, 0);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
