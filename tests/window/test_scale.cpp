// The pictures at a high scale, as the game starts: the scale the windows
// get is whole where the screen's is fractional, and every picture is drawn
// pixel for pixel (each pixel repeated, none blended). CTest runs this
// under several scales; POYONPA_EXPECTED_SCALE is the one it must see.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/dialogs/about_box.h"
#include "ui/game/face_slot.h"
#include "ui/game/main_window.h"
#include "ui/startup/application.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QtTest>

using namespace poyonpa;

namespace {

// The colours of `picture` against what the widget shows inside `inner` (its
// own coordinates) at its scale: blended colours tell of smoothing.
QString blendedPixels(QWidget *widget, const QRect &inner, const QImage &picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255)
                colours.insert(picture.pixel(x, y));
    // Clear pixels show what lies beneath.
    for (QWidget *under = widget; under; under = under->parentWidget())
        colours.insert(under->palette().color(under->backgroundRole()).rgb());
    const QPixmap grabbed = widget->grab();
    const qreal scale = grabbed.devicePixelRatio();
    const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    // One device pixel in from the edge, where a picture meets its frame.
    const QRect area(QPoint(qCeil(inner.left() * scale) + 1, qCeil(inner.top() * scale) + 1),
                     QPoint(qFloor((inner.right() + 1) * scale) - 2, qFloor((inner.bottom() + 1) * scale) - 2));
    int blended = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!colours.contains(shown.pixel(x, y)))
                ++blended;
    if (blended == 0)
        return {};
    return QStringLiteral("%1 of %2 pixels blended at scale %3")
        .arg(blended)
        .arg(area.width() * area.height())
        .arg(scale);
}

} // namespace

class TestScale : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void windowsGetTheWholeScale()
    {
        const double expected = qEnvironmentVariable("POYONPA_EXPECTED_SCALE", QStringLiteral("1")).toDouble();
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.devicePixelRatioF(), expected);
    }

    void aboutPictureIsCrisp()
    {
        AboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel *pic = box.picIcon();
        const QString blended = blendedPixels(pic, pic->contentsRect(), pic->pixmap().toImage());
        QVERIFY2(blended.isEmpty(), qPrintable(blended));
    }

    void facesAreCrisp()
    {
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int index : {2, 3, 6}) {
            FaceSlot *face = w.slot(index);
            const QString blended = blendedPixels(face, face->rect(), face->picture().toImage());
            QVERIFY2(blended.isEmpty(), qPrintable(QStringLiteral("slot %1: %2").arg(index).arg(blended)));
        }
    }
};

int main(int argc, char **argv)
{
    // The game's own start-up, which decides how scales are rounded.
    preparePlatform();
    QApplication app(argc, argv);
    configureApplication();
    TestScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_scale.moc"
