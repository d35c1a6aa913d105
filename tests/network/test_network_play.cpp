// A network game in the main window, against a headless side in the same
// process over UDP on loopback: the window's match is the network's, what
// would part the two games is refused with a word in the caption, the
// caption follows the link, and a goodbye ends the game with a message.
#include "game_info.h"
#include "main_window_fixture.h"
#include "ui/common/language.h"
#include "ui/game/face_slot.h"
#include "ui/game/pixel_rounding.h"
#include "ui/network/network_play.h"
#include "ui/network/network_texts.h"
#include "ui/network/network_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>

using namespace poyonpa;

Q_DECLARE_METATYPE(poyonpa::Language)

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

    // Each end names what the player needs to know: both sides' values of a
    // refusal, the tick and digests of a parting.
    void endMessagesNameBothSides_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("message");
        QTest::newRow("other protocol") << int(net::EndReason::Refused) << int(net::RefuseReason::Protocol)
                                        << "refused: network protocol 1 here, 2 at the host";
        QTest::newRow("other version") << int(net::EndReason::Refused) << int(net::RefuseReason::GameVersion)
                                       << "refused: game version 0.99 here, 1.00 at the host";
        QTest::newRow("other rules") << int(net::EndReason::Refused) << int(net::RefuseReason::Rules)
                                     << "refused: rules 0000000000000001 here, 00000000000000ff at the host";
        QTest::newRow("full") << int(net::EndReason::Full) << int(net::RefuseReason::Full)
                              << "the host already has a player";
        QTest::newRow("out of step") << int(net::EndReason::OutOfStep) << 0
                                     << "the two games went out of step at tick 400 (digest 00000000000000ab here, "
                                        "00000000000000cd there)";
        QTest::newRow("silent") << int(net::EndReason::Silent) << 0
                                << "the other player is gone: nothing heard for 20 s (the game ends at tick 400)";
    }
    void endMessagesNameBothSides()
    {
        QFETCH(int, reason);
        QFETCH(int, refusal);
        QFETCH(QString, message);
        net::PeerEnd end;
        end.reason = net::EndReason(reason);
        end.refusal = net::RefuseReason(refusal);
        end.ourProtocol = 1;
        end.theirProtocol = 2;
        end.ourVersion = "0.99";
        end.theirVersion = "1.00";
        end.ourRules = 1;
        end.theirRules = 0xff;
        end.tick = 400;
        end.ourDigest = 0xab;
        end.theirDigest = 0xcd;
        QCOMPARE(endMessage(end), message);
    }

    // The other side gone quiet: the caption counts the seconds of silence,
    // in the player's language.
    void captionCountsTheSilence_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("interrupted");
        QTest::newRow("English") << Language::English << "link interrupted, 1 s";
        QTest::newRow("Japanese") << Language::Japanese << "通信が途切れました（1 秒）";
    }
    void captionCountsTheSilence()
    {
        QFETCH(Language, language);
        QFETCH(QString, interrupted);
        useLanguage(language);
        const auto restore = qScopeGuard([] { useLanguage(Language::System); });
        MainWindow &w = loaded();
        const std::unique_ptr<NetworkPlay> play = host(w);
        Session otherSession;
        auto other = std::make_unique<UdpPeer>(otherSession);
        UdpPeer::Options join;
        join.host = false;
        join.join = {QStringLiteral("127.0.0.1"), play->udp().localPort()};
        NetworkProblem problem;
        QVERIFY2(other->open(join, problem), qPrintable(problem.detail));
        other->start();
        QTRY_VERIFY_WITH_TIMEOUT(play->udp().game().peer().state() == net::PeerState::Playing, 10000);
        // Its socket closed, the other side says nothing more.
        other.reset();
        QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(interrupted), 10000);
        QCOMPARE(int(play->udp().game().peer().state()), int(net::PeerState::Playing));
    }

    // A whole game, in each language: the caption follows it and the end
    // is said in the player's language.
    void aWholeGameAgainstAHeadlessSide_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("playing");
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << Language::English << "network game"
                                 << "network game over"
                                 << "the other player left the game";
        QTest::newRow("Japanese") << Language::Japanese << "ネット対戦"
                                  << "ネット対戦終了"
                                  << "相手が対戦を抜けました";
    }
    void aWholeGameAgainstAHeadlessSide()
    {
        QFETCH(Language, language);
        QFETCH(QString, playing);
        QFETCH(QString, over);
        QFETCH(QString, message);
        useLanguage(language);
        const auto restore = qScopeGuard([] { useLanguage(Language::System); });
        MainWindow &w = loaded();
        const std::unique_ptr<NetworkPlay> play = host(w);
        Session otherSession;
        UdpPeer other(otherSession);
        UdpPeer::Options join;
        join.host = false;
        join.join = {QStringLiteral("127.0.0.1"), play->udp().localPort()};
        NetworkProblem problem;
        QVERIFY2(other.open(join, problem), qPrintable(problem.detail));
        int frames = 0;
        other.start([&] {
            if (++frames == 30)
                other.game().steer({1, Left}, true);
        });
        // Generous: a loaded machine may be slow to start the two clocks.
        QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(playing), 10000);
        // The window's player pushes down; the other's body goes left.
        w.session().playerInput({Input::Kind::KeyDown, vk::S});
        QTRY_VERIFY_WITH_TIMEOUT(w.match().y[0] > 0 && w.match().x[1] < 665, 10000);
        // What the window shows is what the match holds.
        QTRY_COMPARE_WITH_TIMEOUT(w.slot(0)->y(), toPixels(w.session().shown().faceSlots[0].top), 5000);
        other.quit();
        QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(over), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QMessageBox *>() != nullptr, 5000);
        QVERIFY2(w.findChild<QMessageBox *>()->text().contains(message),
                 qPrintable(w.findChild<QMessageBox *>()->text()));
        QCOMPARE(int(play->udp().game().peer().end().reason), int(net::EndReason::OtherQuit));
    }
};

QTEST_MAIN(TestNetworkPlay)
#include "test_network_play.moc"
