// A network game in the main window, against a headless side in the same
// process over UDP on loopback: the window's match is the network's, what
// would part the two games is refused with a word in the caption, the
// caption follows the link, and a goodbye ends the game with a message.
#include "game_info.h"
#include "main_window_fixture.h"
#include "ui/game/face_slot.h"
#include "ui/game/pixel_rounding.h"
#include "ui/network/network_play.h"
#include "ui/network/network_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace poyonpa;

class TestNetworkPlay : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private:
    // The window hosts on a port of the system's choosing.
    std::unique_ptr<NetworkPlay> host(MainWindow &w)
    {
        auto play = std::make_unique<NetworkPlay>(w);
        UdpPeer::Options options;
        options.host = true;
        options.port = 0;
        QString error;
        if (!play->open(options, error))
            qFatal("cannot host: %s", qPrintable(error));
        play->start();
        return play;
    }

    static inline QStringList started;
    static bool recordStart(const QStringList &arguments)
    {
        started = arguments;
        return true;
    }

private slots:
    // The network window starts the game with the options that its fields
    // say, or says why not and stays.
    void networkWindowStartsTheGame_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("IPv4 and port") << "192.0.2.7:50000" << QStringList{"--join", "192.0.2.7:50000", "--delay", "3"}
                                       << "";
        QTest::newRow("name") << " example.org " << QStringList{"--join", "example.org", "--delay", "3"} << "";
        QTest::newRow("IPv6 in brackets")
            << "[::1]:47099" << QStringList{"--join", "[::1]:47099", "--delay", "3"} << "";
        QTest::newRow("empty") << "" << QStringList{} << "no address to join";
        QTest::newRow("bad port") << "192.0.2.7:99999" << QStringList{} << "not a port (1 to 65535): 99999";
        QTest::newRow("unclosed bracket") << "[::1:47099" << QStringList{} << "no closing ] in [::1:47099";
    }
    void networkWindowStartsTheGame()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        NetworkWindow w;
        w.setStarter(recordStart);
        started.clear();
        w.show();
        w.delayChoice()->setValue(3);
        w.addressEntry()->setText(address);
        w.joinButton()->click();
        QCOMPARE(started, arguments);
        QCOMPARE(w.message()->text(), message);
        QCOMPARE(w.isVisible(), arguments.isEmpty());
        started.clear();
        NetworkWindow hosting;
        hosting.setStarter(recordStart);
        hosting.portChoice()->setValue(50001);
        hosting.hostButton()->click();
        QCOMPARE(started, (QStringList{"--host", "50001", "--delay", "2"}));
    }

    void refusedWhileNetworked_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::newRow("one player") << int(Input::Kind::OnePlayer) << 0;
        QTest::newRow("two players") << int(Input::Kind::TwoPlayers) << 0;
        QTest::newRow("level") << int(Input::Kind::Level) << 2;
        QTest::newRow("level dialog's OK") << int(Input::Kind::LevelOk) << 0;
        QTest::newRow("secret faces") << int(Input::Kind::DoubleClick) << 2;
    }
    void refusedWhileNetworked()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        MainWindow &w = loaded();
        const std::unique_ptr<NetworkPlay> play = host(w);
        QVERIFY(w.windowTitle().contains(
            QStringLiteral("waiting for a player on UDP port %1").arg(play->udp().localPort())));
        const MatchState before = w.match().state();
        w.session().playerInput({Input::Kind(kind), value});
        QVERIFY(identical(w.match().state(), before));
        QVERIFY2(w.windowTitle().contains(QStringLiteral("not during a network game")), qPrintable(w.windowTitle()));
    }

    // Keys and Restart are the local player's input for the network, not the
    // match's directly.
    void keysGoToTheNetwork()
    {
        MainWindow &w = loaded();
        const std::unique_ptr<NetworkPlay> play = host(w);
        w.session().playerInput({Input::Kind::KeyDown, vk::Down});
        w.session().playerInput({Input::Kind::Restart, 0});
        QCOMPARE(int(w.match().keyHeld[vk::Down]), 0);
        QVERIFY(!w.tickClock().running());
    }

    void aWholeGameAgainstAHeadlessSide()
    {
        MainWindow &w = loaded();
        const std::unique_ptr<NetworkPlay> play = host(w);
        Session otherSession;
        UdpPeer other(otherSession);
        UdpPeer::Options join;
        join.host = false;
        join.address = QStringLiteral("127.0.0.1");
        join.port = play->udp().localPort();
        QString error;
        QVERIFY2(other.open(join, error), qPrintable(error));
        int frames = 0;
        other.start([&frames]() -> net::PlayerInput { return ++frames > 30 ? net::directionBit(net::Left) : 0; });
        // Generous: a loaded machine may be slow to start the two clocks.
        QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(QStringLiteral("network game")), 10000);
        // The window's player pushes down; the other's body goes left.
        w.session().playerInput({Input::Kind::KeyDown, vk::S});
        QTRY_VERIFY_WITH_TIMEOUT(w.match().y[0] > 0 && w.match().x[1] < 665, 10000);
        // What the window shows is what the match holds.
        QTRY_COMPARE_WITH_TIMEOUT(w.slot(0)->y(), toPixels(w.session().shown().faceSlots[0].top), 5000);
        other.quit();
        QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(QStringLiteral("network game over")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QMessageBox *>() != nullptr, 5000);
        QVERIFY(w.findChild<QMessageBox *>()->text().contains(QStringLiteral("the other player left the game")));
        QCOMPARE(int(play->udp().peer().end().reason), int(net::EndReason::OtherQuit));
    }
};

QTEST_MAIN(TestNetworkPlay)
#include "test_network_play.moc"
