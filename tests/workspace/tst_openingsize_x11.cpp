// The main window as it opens on screens of several sizes, each under a
// private Xvfb without a window manager. One X server serves a whole
// process, so every row runs this program again as a child with a server of
// the row's screen size; the child shows the window as the program does at
// start and prints where it stands.

#include "WorkingFolderFixture.h"
#include "XServer.h"

#include "workspace/frmMain.h"
#include "workspace/landing/WebEngineSetup.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include <cstdio>

namespace {

// The switch that makes this program the child of a row: "--show-on WxH".
const char* const kShowOn = "--show-on";
// The child's exit code when no Xvfb is installed: the row is skipped.
constexpr int kNoXvfb = 2;

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The child: shows the main window, with a campaign open, on a screen of
// screenSize and prints "frame <rect> available <rect>" once it is exposed.
int showMainWindowOn(const char* program, const QString& screenSize)
{
    const QStringList wh = screenSize.split(QLatin1Char('x'));
    XServer::startForThisProcess(QSize(wh.value(0).toInt(), wh.value(1).toInt()));
    if (!XServer::running()) {
        std::fprintf(stderr, "%s\n", qPrintable(XServer::whyNotRunning()));
        return XServer::installed() ? 1 : kNoXvfb;
    }
    WebEngineSetup::prepare();
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    QApplication app(argc, argv);
    WorkingFolderFixture f("[Shop]\r\nSpring\r\n");
    f.campaign("Shop", "Spring");
    frmMain w;
    w.show(); // as the start-up does
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "the main window was not exposed\n");
        return 1;
    }
    // What the window asked of the X server meanwhile has been answered.
    QTest::qWait(200);
    std::printf("frame %s available %s\n", qPrintable(describe(w.frameGeometry())),
                qPrintable(describe(w.screen()->availableGeometry())));
    std::fflush(stdout);
    return 0;
}

QRect parseRect(const QRegularExpressionMatch& m, int first)
{
    return QRect(m.captured(first).toInt(), m.captured(first + 1).toInt(), m.captured(first + 2).toInt(),
                 m.captured(first + 3).toInt());
}

} // namespace

class TestOpeningSizeX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowOpensWithinTheScreen_data();
    void windowOpensWithinTheScreen();
};

void TestOpeningSizeX11::windowOpensWithinTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window"); // with no window manager, no frame: the window's own size
    QTest::newRow("1024x600, too low") << QSize(1024, 600) << QSize(1000, 600);
    QTest::newRow("800x600, too low and too narrow") << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("1920x1080, room to spare") << QSize(1920, 1080) << QSize(1000, 700);
}

// The whole window is on the screen it opens on, at its usual 1000x700 in
// each direction where the screen has room for it.
void TestOpeningSizeX11::windowOpensWithinTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kShowOn), QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height())});
    QVERIFY2(child.waitForFinished(120000), "the child did not end within 120 s");
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == kNoXvfb)
        QSKIP(qPrintable(errors.trimmed()));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(errors));

    static const QRegularExpression line(
        QStringLiteral("^frame (-?\\d+),(-?\\d+) (\\d+)x(\\d+) available (-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(output);
    QVERIFY2(m.hasMatch(), qPrintable(output + errors));
    const QRect frame = parseRect(m, 1);
    const QRect available = parseRect(m, 5);
    // The child's screen, all of it available without a window manager.
    QCOMPARE(available, QRect(QPoint(0, 0), screen));
    QVERIFY2(available.contains(frame),
             qPrintable(QStringLiteral("window at %1 on %2").arg(describe(frame), describe(available))));
    QCOMPARE(frame.size(), window);
}

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kShowOn) == 0)
        return showMainWindowOn(argv[0], QString::fromLatin1(argv[2]));
    QCoreApplication app(argc, argv);
    TestOpeningSizeX11 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_openingsize_x11.moc"
