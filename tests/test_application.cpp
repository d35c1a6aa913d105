// What the whole program shares: the platform it asks for, and the name and
// icon every window carries.
#include "application.h"
#include "main_window.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMap>
#include <QtTest>

using namespace poyonpa;

class TestApplication : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup() { window.reset(); }

    void platformChoice_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("expected");
#ifdef Q_OS_LINUX
        QTest::newRow("X server, nothing chosen") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
#endif
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("user chose offscreen") << QByteArray("offscreen") << QByteArray(":0") << QByteArray();
        QTest::newRow("no X server") << QByteArray() << QByteArray() << QByteArray();
    }

    void platformChoice()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, expected);
        QCOMPARE(preferredPlatform(chosen, display), expected);
    }

    // Every window carries the program icon, and no caption gets the
    // application's name appended.
    void applicationIdentity()
    {
        MainWindow &w = loaded();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.actualSize(QSize(32, 32)), QSize(32, 32));
        QVERIFY(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName());
        QCOMPARE(w.windowIcon().cacheKey(), icon.cacheKey());
        // Every size the icon theme has, so that a high scale needs no blow-up.
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {32, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    // Docks and task bars match a running game with its menu entry: by the
    // entry's file name (Wayland's app id) or by the window's X class, which
    // Qt takes from the application's name.
    void menuEntryMatchesTheRunningGame()
    {
        QFile entry(QStringLiteral(POYONPA_DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QMap<QString, QString> keys;
        while (!entry.atEnd()) {
            const QString line = QString::fromUtf8(entry.readLine()).trimmed();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                keys.insert(line.left(eq), line.mid(eq + 1));
        }
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(entry).fileName());
        QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), QGuiApplication::applicationName());
        QCOMPARE(keys.value(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
    }
};

QTEST_MAIN(TestApplication)
#include "test_application.moc"
