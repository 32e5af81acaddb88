// Times LOG creation and LOG splitting run through the main window's buttons (offscreen, with
// their progress windows and message boxes) against `tarnwick-cli log` + `split --adif` on the
// same ADIF file, and prints the ratio. Each side runs three times; the best time counts.
//
//   build/bin/adif_generator 1000000 > bench/data/log-1000000.adi
//   build/bin/window_bench bench/data/log-1000000.adi
//
// The ADIF file is copied into a temporary folder first, where both sides write their LOG
// and TXT files and the main window its configuration file. tarnwick-cli is taken from beside
// this program.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "config/config_dir.h"
#include "gui/main_window.h"
#include "tests/gui/window_test_support.h"

namespace {

constexpr int kRuns = 3;

double bestSeconds(const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

bool runCli(const QString& cli, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(cli, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bench ADIF_FILE\n");
        return 2;
    }
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath("tarnwick-cli");
    QTemporaryDir work;
    const QString adif = work.filePath(QStringLiteral("log.adi"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), adif)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 2;
    }
    QDir::setCurrent(work.path());
    tarnwick::setConfigDir(work.path().toStdString());

    bool cliWorked = true;
    const double cliSeconds = bestSeconds([&] {
        cliWorked = runCli(cli, {"log", adif}) &&
                    runCli(cli, {"split", work.filePath("LOG.LOG"), "--adif", adif}) && cliWorked;
    });

    tarnwick::gui::MainWindow form;
    form.show();
    tarnwick::test::ModalWatcher watcher;
    watcher.answerFileDialog(
        [&](QFileDialog& dialog) { tarnwick::test::chooseFile(dialog, adif); });
    tarnwick::test::click(form, "pickAdifButton");
    const double windowSeconds = bestSeconds([&] {
        tarnwick::test::click(form, "createLogButton");
        tarnwick::test::click(form, "splitLogButton");
    });
    const bool windowWorked =
        watcher.boxes().size() == 2 * kRuns &&
        std::all_of(watcher.boxes().begin(), watcher.boxes().end(),
                    [](const auto& box) { return box.icon == QMessageBox::Information; });

    if (!cliWorked || !windowWorked) {
        std::fprintf(stderr, "a run failed (tarnwick-cli %s, window %s)\n",
                     cliWorked ? "ok" : "failed", windowWorked ? "ok" : "failed");
        return 1;
    }
    std::printf("ADIF file: %lld bytes\n", static_cast<long long>(QFileInfo(adif).size()));
    std::printf("tarnwick-cli log + split  %7.3f s\n", cliSeconds);
    std::printf("main window LOG + split   %7.3f s  (%.2fx tarnwick-cli)\n", windowSeconds,
                windowSeconds / cliSeconds);
    return 0;
}
