// The zoom from the settings file, applied as the game applies it: before
// the application object exists. A process of its own, since Qt's scale
// factor is read once per process.
#include "application.h"
#include "main_window.h"
#include "main_window_fixture.h"
#include "picture_box.h"
#include "settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace poyonpa;

class TestZoom : public QObject, private testing::MainWindowFixture {
    Q_OBJECT
public:
    explicit TestZoom(const Controls &read) : read_(read) {}

private:
    Controls read_;

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup() { window.reset(); }

    void zoomReadAndApplied()
    {
        QCOMPARE(read_.zoom, 2);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    }

    // Twice the pixels on the screen; the same sizes in the window's own
    // units, so the match sees the arena of the unzoomed window.
    void everyWindowTwiceAsLarge()
    {
        MainWindow &w = loaded();
        QCOMPARE(w.devicePixelRatio(), 2.0);
        QCOMPARE(w.client()->size(), QSize(kClientWidth, kClientHeight));
        QCOMPARE(w.view().boxWidth(Box::Arena), 705.0f);
        QCOMPARE(w.view().boxHeight(Box::Arena), 433.0f);
        const QPixmap shot = w.client()->grab();
        QCOMPARE(shot.size(), QSize(2 * kClientWidth, 2 * kClientHeight));
        // Whole pixels: each pixel of the arena, its edge included, is a block of 2 x 2 of
        // one colour, nothing blended.
        const QImage image = shot.toImage();
        const QRect arena = w.arena()->geometry();
        int blended = 0;
        for (int y = arena.top(); y <= arena.bottom(); ++y)
            for (int x = arena.left(); x <= arena.right(); ++x) {
                const QRgb c = image.pixel(2 * x, 2 * y);
                blended += image.pixel(2 * x + 1, 2 * y) != c || image.pixel(2 * x, 2 * y + 1) != c ||
                           image.pixel(2 * x + 1, 2 * y + 1) != c;
            }
        QCOMPARE(blended, 0);
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir config;
    if (!config.isValid() || !QDir(config.path()).mkpath(QStringLiteral("poyonpa")))
        return 2;
    QFile file(config.filePath(QStringLiteral("poyonpa/controls.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write("[window]\nzoom=2\n") < 0)
        return 2;
    file.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qunsetenv("QT_SCALE_FACTOR");

    const Controls controls = loadControls();
    preparePlatform();
    QApplication app(argc, argv);
    TestZoom test(controls);
    return QTest::qExec(&test, argc, argv);
}

#include "test_zoom.moc"
