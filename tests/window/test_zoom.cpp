// The zoom from the settings file, applied as the game applies it: the
// application made at 1×, the screen measured, the application made again at
// the largest zoom that fits. A process of its own, since Qt's scale factor
// is read once per application object. CTest runs it on offscreen screens of
// several sizes: POYONPA_ZOOM_WANTED is the file's zoom and
// POYONPA_ZOOM_EXPECTED the one the game must open at.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/game/picture_box.h"
#include "ui/settings/controls_window.h"
#include "ui/settings/settings.h"
#include "ui/settings/zoom.h"
#include "ui/startup/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace poyonpa;

namespace {

int fromEnvironment(const char *name) { return qEnvironmentVariableIntValue(name); }

} // namespace

class TestZoom : public QObject, private testing::MainWindowFixture {
    Q_OBJECT
public:
    TestZoom(const Controls &read, const ZoomRoom &room, int opened)
        : read_(read), room_(room), opened_(opened), expected_(fromEnvironment("POYONPA_ZOOM_EXPECTED"))
    {}

private:
    Controls read_;
    ZoomRoom room_; // as measured at 1×
    int opened_;
    int expected_;

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup() { window.reset(); }

    // The shipped window (721 × 508 with its menu bar) on the common
    // screens, and the edges: a frame allowance of 16 × 40 around it.
    void fitting_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<int>("zoom");

        QTest::newRow("800 x 600, 3x") << 3 << QSize(800, 600) << 1;
        QTest::newRow("1280 x 1024, 2x: too wide") << 2 << QSize(1280, 1024) << 1;
        QTest::newRow("1920 x 1080, 3x") << 3 << QSize(1920, 1080) << 2;
        QTest::newRow("2560 x 1600, 3x") << 3 << QSize(2560, 1600) << 3;
        QTest::newRow("3840 x 2160, 3x") << 3 << QSize(3840, 2160) << 3;
        QTest::newRow("3840 x 2160, 2x: no more than wanted") << 2 << QSize(3840, 2160) << 2;
        QTest::newRow("1x wanted") << 1 << QSize(3840, 2160) << 1;
        QTest::newRow("smaller than the window: 1x all the same") << 3 << QSize(640, 480) << 1;
        QTest::newRow("2x exactly") << 3 << QSize(2 * 721 + 16, 2 * 508 + 40) << 2;
        QTest::newRow("2x a pixel too narrow") << 3 << QSize(2 * 721 + 15, 2 * 508 + 40) << 1;
        QTest::newRow("2x a pixel too low") << 3 << QSize(2 * 721 + 16, 2 * 508 + 39) << 1;
        QTest::newRow("3x a pixel too low") << 3 << QSize(3 * 721 + 16, 3 * 508 + 39) << 2;
    }

    void fitting()
    {
        QFETCH(int, wanted);
        QFETCH(QSize, available);
        QFETCH(int, zoom);
        QCOMPARE(fittingZoom(wanted, QSize(721, 508), available), zoom);
    }

    // Measured at 1×: the window as it is shown (the same size in its own
    // units at any zoom) and the screen it opens on, whole.
    void roomMeasuredAtOneTimes()
    {
        MainWindow &w = loaded();
        QCOMPARE(room_.window, w.size());
        QCOMPARE(room_.window.width(), kClientWidth);
        QCOMPARE(room_.available, QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size() * opened_));
    }

    void openedAtTheZoomThatFits()
    {
        QCOMPARE(read_.zoom, fromEnvironment("POYONPA_ZOOM_WANTED"));
        QCOMPARE(opened_, expected_);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), expected_ > 1 ? QByteArray::number(expected_) : QByteArray());
    }

    // `zoom` times the pixels on the screen; the same sizes in the window's
    // own units, so the match sees the arena of the unzoomed window.
    void everyWindowZoomed()
    {
        MainWindow &w = loaded();
        const int zoom = expected_;
        QCOMPARE(w.devicePixelRatio(), double(zoom));
        QCOMPARE(w.client()->size(), QSize(kClientWidth, kClientHeight));
        QCOMPARE(w.view().boxWidth(Box::Arena), 705.0f);
        QCOMPARE(w.view().boxHeight(Box::Arena), 433.0f);
        const QPixmap shot = w.client()->grab();
        QCOMPARE(shot.size(), QSize(zoom * kClientWidth, zoom * kClientHeight));
        // Whole pixels: each pixel of the arena, its edge included, is a
        // block of zoom x zoom of one colour, nothing blended.
        const QImage image = shot.toImage();
        const QRect arena = w.arena()->geometry();
        int blended = 0;
        for (int y = arena.top(); y <= arena.bottom(); ++y)
            for (int x = arena.left(); x <= arena.right(); ++x) {
                const QRgb c = image.pixel(zoom * x, zoom * y);
                for (int dy = 0; dy < zoom; ++dy)
                    for (int dx = 0; dx < zoom; ++dx)
                        blended += image.pixel(zoom * x + dx, zoom * y + dy) != c;
            }
        QCOMPARE(blended, 0);
    }

    // The controls window offers the zooms that fit and says why the others
    // are not there.
    void controlsWindowOffersWhatFits_data()
    {
        QTest::addColumn<int>("largest");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<bool>>("enabled");

        QTest::newRow("1x only") << 1
                                 << QStringList{"1×", "2× (too big for this screen)", "3× (too big for this screen)"}
                                 << QList<bool>{true, false, false};
        QTest::newRow("up to 2x") << 2 << QStringList{"1×", "2×", "3× (too big for this screen)"}
                                  << QList<bool>{true, true, false};
        QTest::newRow("all") << 3 << QStringList{"1×", "2×", "3×"} << QList<bool>{true, true, true};
    }

    void controlsWindowOffersWhatFits()
    {
        QFETCH(int, largest);
        QFETCH(QStringList, captions);
        QFETCH(QList<bool>, enabled);
        QTemporaryDir dir;
        Controls chosen;
        chosen.zoom = 3; // chosen on a larger screen: kept, not offered
        QVERIFY(writeControls(dir.filePath(QStringLiteral("controls.ini")), chosen));
        ControlsWindow w(dir.filePath(QStringLiteral("controls.ini")), chosen);
        w.limitZoom(largest);
        for (int z = 1; z <= kMaxZoom; ++z) {
            QAbstractButton *choice = w.zoomChoice()->button(z);
            QCOMPARE(choice->text(), captions[z - 1]);
            QCOMPARE(choice->isEnabled(), enabled[z - 1]);
        }
        // The zoom the game will use is shown; the file's stays.
        QVERIFY(w.zoomChoice()->button(largest)->isChecked());
        w.accept();
        QStringList problems;
        QCOMPARE(readControls(dir.filePath(QStringLiteral("controls.ini")), &problems).zoom, 3);
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir config;
    if (!config.isValid() || !QDir(config.path()).mkpath(QStringLiteral("poyonpa")))
        return 2;
    QFile file(config.filePath(QStringLiteral("poyonpa/controls.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write("[window]\nzoom=" + qgetenv("POYONPA_ZOOM_WANTED") + "\n") < 0)
        return 2;
    file.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qunsetenv("QT_SCALE_FACTOR");

    // As the game starts: Qt's options are taken out of a copy of the
    // arguments by the first application object.
    const Controls controls = loadControls();
    preparePlatform();
    std::vector<QByteArray> copied(argv, argv + argc);
    std::vector<char *> firstArgv;
    for (QByteArray &argument : copied)
        firstArgv.push_back(argument.data());
    firstArgv.push_back(nullptr);
    int firstArgc = argc;
    auto app = std::make_unique<QApplication>(firstArgc, firstArgv.data());
    const ZoomRoom room = measureZoomRoom();
    const int zoom = zoomThatFits(controls.zoom);
    remakeAtZoom(app, zoom, argc, argv);
    TestZoom test(controls, room, zoom);
    return QTest::qExec(&test, argc, argv);
}

#include "test_zoom.moc"
