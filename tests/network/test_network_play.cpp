// A network game in the main window, against a headless side in the same
// process over UDP on loopback: the window's match is the network's, what
// would part the two games is refused and greyed, the caption follows the
// link and says the player's colour, and a goodbye ends the game with a
// message that offers another. The network window stays until the link is
// open and says there why it is not.
#include "game_info.h"
#include "main_window_fixture.h"
#include "ui/common/language.h"
#include "ui/game/face_slot.h"
#include "ui/game/pixel_rounding.h"
#include "ui/network/network_lobby.h"
#include "ui/network/network_play.h"
#include "ui/network/network_texts.h"
#include "ui/network/network_window.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace poyonpa;

// Registers Language with Qt's meta-type system so that QTest::addColumn<Language> and QFETCH can
// carry it through the data rows of the two caption tests below.
Q_DECLARE_METATYPE(poyonpa::Language)

class TestNetworkPlay : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private:
    // The window hosts on a port of the system's choosing.
    std::unique_ptr<NetworkPlay> host(MainWindow &w)
    {
        // The play is built on the given main window, opened as host on port 0 so the system picks
        // a free port, then started; tests read the port back through play->udp().localPort(). A
        // failure to open calls qFatal, which stops the whole run, not just the current slot.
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

    // A headless joiner of the window's game on loopback; it leaves when
    // told.
    struct Joiner {
        // Declared before peer on purpose: members are built in declaration order, and peer is
        // constructed from session, so swapping the two lines would hand UdpPeer a Session not yet
        // constructed.
        Session session;
        UdpPeer peer{session};
        explicit Joiner(quint16 port)
        {
            UdpPeer::Options join;
            join.host = false;
            // The port is the host's own, read back by the caller after the host opened on port 0;
            // the joiner is started at once with no per-frame callback, so it only plays on until
            // quit() is called.
            join.join = {"127.0.0.1", port};
            NetworkProblem problem;
            if (!peer.open(join, problem))
                qFatal("cannot join: %s", qPrintable(problem.detail));
            peer.start();
        }
    };

    // A host and a joiner without windows on loopback, both with `options`
    // (the host on a port of the system's choosing); not started.
    struct LoopbackPair {
        // Same ordering rule as in Joiner: each Session must come before the UdpPeer that is built
        // from it.
        Session hostSession, joinerSession;
        UdpPeer host{hostSession}, joiner{joinerSession};
        // The options arrive by value, so host and joiner are set on this copy in turn; both sides
        // share every other field the caller chose, such as window and inputDelay. Neither is
        // started, so a caller can pass each start() its own per-frame callback.
        explicit LoopbackPair(UdpPeer::Options options)
        {
            NetworkProblem problem;
            options.host = true;
            options.port = 0;
            if (!host.open(options, problem))
                qFatal("cannot host: %s", qPrintable(problem.detail));
            options.host = false;
            // The host must be opened first: its system-chosen port is only known after open, and
            // the joiner is aimed at it.
            options.join = {"127.0.0.1", host.localPort()};
            if (!joiner.open(options, problem))
                qFatal("cannot join: %s", qPrintable(problem.detail));
        }
    };

    // True only when each of the three actions matches `enabled` both ways: its enabled flag
    // equals it, and its tooltip mentions "not during a network game" exactly when it is greyed.
    // With enabled=false, a disabled action whose tooltip has the phrase passes (contains is true,
    // which differs from false); a disabled action without it fails.
    static bool refusedItemsEnabled(MainWindow &w, bool enabled)
    {
        for (const char *name : {"onePlayer", "twoPlayers", "level"}) {
            const QAction *action = w.action(name);
            if (action->isEnabled() != enabled)
                return false;
            if (action->toolTip().contains(QStringLiteral("not during a network game")) == enabled)
                return false;
        }
        return true;
    }

private slots:
    // The window's fields make the options of the game, or it says why not.
    void networkWindowReadsItsFields_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("IPv4 and port") << "192.0.2.7:50000"
                                       << "192.0.2.7" << 50000 << "";
        QTest::newRow("name") << " example.org "
                              << "example.org" << int(net::kDefaultPort) << "";
        QTest::newRow("IPv6 in brackets") << "[::1]:47100"
                                          << "::1" << 47100 << "";
        QTest::newRow("empty") << ""
                               << "" << 0 << "no address to join";
        QTest::newRow("bad port") << "192.0.2.7:99999"
                                  << "" << 0 << "not a port (1 to 65535): 99999";
        QTest::newRow("unclosed bracket") << "[::1:47099"
                                          << "" << 0 << "no closing ] in [::1:47099";
    }
    // Both joinAsked and hostAsked feed one list, so a count of zero means Join was refused and
    // the reason went to the message label. The host half runs after it whatever the address field
    // holds, since hosting reads only the port and delay.
    void networkWindowReadsItsFields()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, message);
        NetworkWindow w;
        QList<UdpPeer::Options> asked;
        connect(&w, &NetworkWindow::joinAsked, &w, [&](const UdpPeer::Options &o) { asked << o; });
        connect(&w, &NetworkWindow::hostAsked, &w, [&](const UdpPeer::Options &o) { asked << o; });
        w.show();
        w.delayChoice()->setValue(3);
        w.addressEntry()->setText(address);
        w.joinButton()->click();
        QCOMPARE(w.message()->text(), message);
        // A non-empty expected message means the address was refused, so nothing may be asked; an
        // empty one means exactly one join request. The "name" row shows the text trimmed and the
        // default port filled in.
        QCOMPARE(asked.size(), message.isEmpty() ? 1 : 0);
        if (!asked.isEmpty()) {
            QVERIFY(!asked[0].host);
            QCOMPARE(QString::fromStdString(asked[0].join.host), host);
            QCOMPARE(int(asked[0].join.port), port);
            QCOMPARE(asked[0].inputDelay, 3);
        }
        // Cleared so that the next checks see only what the Host click asked for.
        asked.clear();
        w.portChoice()->setValue(50001);
        w.hostButton()->click();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].host);
        QCOMPARE(int(asked[0].port), 50001);
        QCOMPARE(asked[0].inputDelay, 3);
    }

    // This machine's addresses as a friend types them, following the port.
    void ownAddressesInTheFormToJoin_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("shown");
        QTest::newRow("IPv4") << QStringList{"192.168.1.5"} << "192.168.1.5:50002";
        QTest::newRow("IPv6 bracketed") << QStringList{"fd00::2"} << "[fd00::2]:50002";
        QTest::newRow("both, loopback and link-local left out")
            << QStringList{"127.0.0.1", "::1", "fe80::1", "169.254.3.4", "192.168.1.5", "2001:db8::7"}
            << "192.168.1.5:50002\n[2001:db8::7]:50002";
        QTest::newRow("none") << QStringList{"127.0.0.1"} << "(no network found)";
    }
    // The port is set after the addresses, and the shown text still carries it, so the label
    // follows the port field. Rows show IPv6 bracketed, loopback and link-local dropped, one
    // address per line, and a fixed text when nothing is left.
    void ownAddressesInTheFormToJoin()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, shown);
        NetworkWindow w;
        QList<QHostAddress> list;
        for (const QString &a : addresses)
            list << QHostAddress(a);
        w.setOwnAddresses(list);
        w.portChoice()->setValue(50002);
        QCOMPARE(w.ownAddresses()->text(), shown);
    }

    // A port in use or a host that is nowhere: the network window stays up,
    // says why, and keeps every field; the main window is not taken.
    void aFailureIsSaidInTheNetworkWindow_data()
    {
        QTest::addColumn<bool>("hosting");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("said");
        QTest::newRow("port in use") << true << ""
                                     << "cannot open UDP port %1";
        QTest::newRow("unknown host") << false << "nowhere.invalid:47123"
                                      << "cannot find nowhere.invalid";
    }
    // A QUdpSocket bound to port 0 holds a port the system chose; the hosting row points the
    // window at that same port, so opening it must fail. The joining row uses a .invalid name,
    // which never resolves, so the lookup must fail.
    void aFailureIsSaidInTheNetworkWindow()
    {
        QFETCH(bool, hosting);
        QFETCH(QString, address);
        QFETCH(QString, said);
        MainWindow &w = loaded();
        QUdpSocket taken;
        QVERIFY(taken.bind(QHostAddress::Any, 0));
        NetworkLobby lobby(w, true, {});
        NetworkWindow &n = lobby.networkWindow();
        lobby.showNetworkWindow();
        n.portChoice()->setValue(taken.localPort());
        n.addressEntry()->setText(address);
        n.delayChoice()->setValue(4);
        (hosting ? n.hostButton() : n.joinButton())->click();
        // Only the join path looks a name up asynchronously, so only it shows the busy state:
        // Cancel visible and Join greyed while waiting.
        if (!hosting) {
            // The name is looked up while the window waits, cancellable.
            QVERIFY(n.busy());
            QVERIFY(n.cancelButton()->isVisible());
            QVERIFY(!n.joinButton()->isEnabled());
        }
        // The wait is long because name lookup is asynchronous and may take the system resolver a
        // while to give up.
        QTRY_VERIFY_WITH_TIMEOUT(!n.message()->text().isEmpty() && !n.busy(), 20000);
        // replace() edits said in place, putting the held port where %1 stands; the unknown-host
        // text has no %1 and passes unchanged. startsWith leaves room for detail after the reason.
        QVERIFY2(n.message()->text().startsWith(said.replace(QStringLiteral("%1"), QString::number(taken.localPort()))),
                 qPrintable(n.message()->text()));
        QVERIFY(n.isVisible());
        QVERIFY(n.hostButton()->isEnabled() && n.joinButton()->isEnabled());
        QCOMPARE(n.portChoice()->value(), int(taken.localPort()));
        QCOMPARE(n.addressEntry()->text(), address);
        QCOMPARE(n.delayChoice()->value(), 4);
        // The lobby may have built no play, or one that never reached playing; either way the main
        // window must be left as before, with its items enabled and no network caption.
        QVERIFY(lobby.play() == nullptr || !lobby.play()->playing());
        QVERIFY(refusedItemsEnabled(w, true));
        QVERIFY(!w.windowTitle().contains(QStringLiteral("network")));
    }

    // Cancel while a name is looked up: the window is as before, no game.
    void cancelWhileLookingUp()
    {
        // The lookup for a .invalid name is still running when Cancel is clicked, so this checks
        // the window rolls back to idle without waiting for the lookup: no play, no message, the
        // typed address kept.
        MainWindow &w = loaded();
        NetworkLobby lobby(w, true, {});
        NetworkWindow &n = lobby.networkWindow();
        lobby.showNetworkWindow();
        n.addressEntry()->setText(QStringLiteral("nowhere.invalid"));
        n.joinButton()->click();
        QVERIFY(n.busy());
        n.cancelButton()->click();
        QVERIFY(!n.busy());
        QVERIFY(lobby.play() == nullptr);
        QVERIFY(n.joinButton()->isEnabled());
        QCOMPARE(n.message()->text(), QString());
        QCOMPARE(n.addressEntry()->text(), QStringLiteral("nowhere.invalid"));
    }

    // Joining from the lobby: a number needs no lookup, so the game starts
    // at once, and the caption says the joiner's colour.
    void aJoinerPlaysBlue()
    {
        // A headless host on a system-chosen loopback port; the lobby's join address is built from
        // that port. Because the address is numeric, the play exists and plays right after the
        // click, checked without QTRY.
        MainWindow &w = loaded();
        Session hostSession;
        UdpPeer host(hostSession);
        UdpPeer::Options hosting;
        hosting.port = 0;
        NetworkProblem problem;
        QVERIFY2(host.open(hosting, problem), qPrintable(problem.detail));
        host.start();
        NetworkLobby lobby(w, true, {});
        lobby.networkWindow().addressEntry()->setText(QStringLiteral("127.0.0.1:%1").arg(host.localPort()));
        lobby.networkWindow().joinButton()->click();
        QVERIFY(lobby.play() && lobby.play()->playing());
        // The colour is in the caption at once; the ", network game" part only appears later, once
        // the link is open, hence the timed wait that follows.
        QVERIFY2(w.windowTitle().contains(QStringLiteral("you play blue")), qPrintable(w.windowTitle()));
        QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(QStringLiteral("you play blue, network game")), 10000);
    }

    // Lockstep over UDP (--window 0): each side runs every tick once, none
    // on a guess, though the keys change every few ticks and no input
    // delay hides the link.
    void lockstepOverUdpRunsNoTickTwice()
    {
        // Counts every tick the session reports; comparing the count with the game's tick number
        // shows each tick reached the session exactly once.
        struct TickCount final : SessionObserver {
            long long ticks = 0;
            void ticked(long long) override { ++ticks; }
        };
        TickCount counted[2];
        UdpPeer::Options options;
        options.window = 0;
        options.inputDelay = 0;
        LoopbackPair pair(options);
        UdpPeer &host = pair.host, &joiner = pair.joiner;
        pair.hostSession.addObserver(counted[0]);
        pair.joinerSession.addObserver(counted[1]);
        // Detaches both counters on every way out of the slot, including a failed QTRY that
        // returns early, while the sessions and counters still exist.
        const auto forget = qScopeGuard([&] {
            pair.hostSession.removeObserver(counted[0]);
            pair.joinerSession.removeObserver(counted[1]);
        });
        int frames[2] = {0, 0};
        // The held key flips on frame counts: for the host, ++frames/3 is 0 for frames 1 and 2
        // (held), 1 for frames 3 to 5 (released), 2 for 6 to 8 (held) and so on; the joiner flips
        // every 5 frames. Inputs that change this often would force a re-run if any tick were
        // played on a guess.
        host.start([&] { host.game().steer({0, Down}, ++frames[0] / 3 % 2 == 0); });
        joiner.start([&] { joiner.game().steer({1, Left}, ++frames[1] / 5 % 2 == 0); });
        // Returns 0 until the peer has a game, so the wait below can poll before the handshake
        // ends.
        const auto confirmed = [](UdpPeer &peer) {
            const net::RollbackGame *game = peer.game().peer().game();
            return game ? game->confirmed() : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(confirmed(host) > 200 && confirmed(joiner) > 200, 30000);
        for (int side = 0; side < 2; ++side) {
            const net::RollbackGame &game = *(side == 0 ? host : joiner).game().peer().game();
            QCOMPARE(game.ticksRunAgain(), std::int64_t(0));
            // ticksRunAgain of zero shows no rollback happened; the observer count matching tick()
            // shows the session saw each tick once and no more.
            QCOMPARE(counted[side].ticks, game.tick());
        }
    }

    // Over UDP, a stranger who has the session's number but not its secret
    // is not taken for the other player: the game plays on with its own.
    void strangerWithoutTheSecretOverUdp()
    {
        // Default options on both sides; both are started with no per-frame callback.
        LoopbackPair pair({});
        UdpPeer &host = pair.host;
        host.start();
        pair.joiner.start();
        const net::Peer &peer = host.game().peer();
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == net::PeerState::Playing && peer.game()->confirmed() > 50, 20000);
        // Kept to show later that the peer still talks to the real joiner, not to the stranger.
        const std::string player = peer.otherAddress();
        net::Play forged;
        // The forged Play has the session's real number but its secret is never set; firstTick is
        // the number of the other side's inputs the game already holds, so the single Up run
        // claims exactly the ticks the real player would send next.
        forged.session = peer.settings().nonce;
        forged.firstTick = std::uint32_t(peer.game()->remoteInputsHeld());
        forged.runCount = 1;
        forged.runs[0] = {40, net::directionBit(Up)};
        const net::Datagram d = net::encode(forged);
        QUdpSocket stranger;
        QVERIFY(stranger.bind(QHostAddress::LocalHost, 0));
        // Read before sending, so the wait below counts only these five datagrams.
        const long long strangers = peer.counters().strangers;
        // Five copies from a socket on another local port, each sent straight to the host's port.
        for (int k = 0; k < 5; ++k)
            stranger.writeDatagram(reinterpret_cast<const char *>(d.bytes.data()), qint64(d.size),
                                   QHostAddress::LocalHost, host.localPort());
        // Stops on either outcome, all five counted as strangers or the peer moving to the
        // stranger's address, so the checks after it fail visibly instead of timing out.
        QTRY_VERIFY_WITH_TIMEOUT(peer.counters().strangers >= strangers + 5 || peer.counters().moved > 0, 10000);
        QCOMPARE(peer.otherAddress(), player);
        QCOMPARE(peer.counters().moved, 0LL);
        const std::int64_t confirmed = peer.game()->confirmed();
        // A further 100 confirmed ticks show the real joiner's inputs still arrive and the game
        // did not stall on the forged ones.
        QTRY_VERIFY_WITH_TIMEOUT(peer.game()->confirmed() > confirmed + 100, 20000);
        QCOMPARE(int(peer.state()), int(net::PeerState::Playing));
    }

    // The numbered recordings of the games after the first.
    void recordingPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("first") << "x.rec" << 1 << "x.rec";
        QTest::newRow("second") << "x.rec" << 2 << "x-2.rec";
        QTest::newRow("in a folder with a dot") << "/tmp/a.b/x.rec" << 3 << "/tmp/a.b/x-3.rec";
        QTest::newRow("no extension") << "games/x" << 2 << "games/x-2";
    }
    // The number goes before the file name's last extension as "-N"; the first game keeps the path
    // as given, a dot in a folder name is not taken for an extension, and a name without one gets
    // "-N" at the end.
    void recordingPaths()
    {
        QFETCH(QString, path);
        QFETCH(int, number);
        QFETCH(QString, numbered);
        QCOMPARE(NetworkLobby::recordingPath(path, number), numbered);
    }

    // From the network window to a game and its end: the network window
    // goes once the port is open, the caption says the colour, the refused
    // items are greyed; the end gives the window back, records as asked,
    // and its message offers another game or to close.
    void aGameFromTheNetworkWindowAndAfter_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("host or join again") << true;
        QTest::newRow("close") << false;
    }
    // The lobby gets a recording path, so the file's size can be checked after the game. The
    // options come from the network window's fields, only the port swapped for 0; lobby.open is
    // checked without waiting, so the play must be playing and the network window hidden when it
    // returns.
    void aGameFromTheNetworkWindowAndAfter()
    {
        QFETCH(bool, again);
        MainWindow &w = loaded();
        QTemporaryDir folder;
        const QString record = folder.filePath(QStringLiteral("game.rec"));
        NetworkLobby lobby(w, true, {record, false});
        NetworkWindow &n = lobby.networkWindow();
        lobby.showNetworkWindow();
        n.delayChoice()->setValue(1);
        UdpPeer::Options options = n.hostOptions();
        options.port = 0; // the system's choice: the window offers none
        lobby.open(options);
        QVERIFY(lobby.play() && lobby.play()->playing());
        QVERIFY(!n.isVisible());
        QVERIFY2(w.windowTitle().contains(QStringLiteral("you play red")), qPrintable(w.windowTitle()));
        QVERIFY(refusedItemsEnabled(w, false));

        // The headless joiner is aimed at the port the system gave the window's play.
        Joiner other(lobby.play()->udp().localPort());
        QTRY_VERIFY_WITH_TIMEOUT(other.peer.game().peer().state() == net::PeerState::Playing, 10000);
        QVERIFY(refusedItemsEnabled(w, false));
        // The joiner's quit ends the window's game; the end is shown as a message box named
        // "networkGameOver", which the wait finds by object name.
        other.peer.quit();
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QMessageBox *>(QStringLiteral("networkGameOver")) != nullptr, 10000);
        QVERIFY(refusedItemsEnabled(w, true));
        // The window's own keys reach its match again.
        w.session().playerInput({Input::Kind::KeyDown, vk::S});
        QCOMPARE(int(w.match().keyHeld[vk::S]), 1);
        QVERIFY(QFileInfo(record).size() > 0);
        auto *box = w.findChild<QMessageBox *>(QStringLiteral("networkGameOver"));
        QVERIFY(box->isVisible());
        const QList<QAbstractButton *> buttons = box->buttons();
        QCOMPARE(buttons.size(), 2);
        // The box has exactly two buttons, told apart by their text; the one this row wants is
        // clicked.
        const auto choice = std::find_if(buttons.begin(), buttons.end(), [&](QAbstractButton *b) {
            return b->text() == (again ? QStringLiteral("Host or join again...") : QStringLiteral("Close"));
        });
        QVERIFY(choice != buttons.end());
        (*choice)->click();
        // The network window comes back only for "again"; either way the caption loses its network
        // wording and the delay field keeps the 1 chosen before the game.
        QTRY_COMPARE_WITH_TIMEOUT(n.isVisible(), again, 5000);
        QVERIFY(!w.windowTitle().contains(QStringLiteral("network")));
        QCOMPARE(n.delayChoice()->value(), 1);
        // The window plays on its own again: a mode is taken.
        w.playAgainstComputer();
        QCOMPARE(int(w.match().state().players), 1);
    }

    // Each row is an input the main window would act on alone, with the value it needs (a level
    // number, or the double click's value for the secret faces).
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
        // While no one has joined, the caption names the colour and the port the system chose.
        QVERIFY2(w.windowTitle().contains(
                     QStringLiteral("you play red, waiting for a player on UDP port %1").arg(play->udp().localPort())),
                 qPrintable(w.windowTitle()));
        // The whole match state is taken before the refused input and must be identical after it;
        // the caption then says the input is not allowed during a network game.
        const MatchState before = w.match().state();
        w.session().playerInput({Input::Kind(kind), value});
        QVERIFY(identical(w.match().state(), before));
        QVERIFY2(w.windowTitle().contains(QStringLiteral("not during a network game")), qPrintable(w.windowTitle()));
    }

    // Keys and Restart are the local player's input for the network, not the
    // match's directly.
    void keysGoToTheNetwork()
    {
        // Neither the key nor Restart reaches the window's match: no key is held there and its
        // tick clock does not run, since the network game drives it.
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
        QTest::newRow("no answer") << int(net::EndReason::NoAnswer) << 0
                                   << "no answer from 11.0.0.2:47099 in 5 s: probably the host's router lets no game "
                                      "in (its port is not forwarded), or nobody hosts there";
    }
    // Every field is filled, whatever the reason, so each row shows the message picks only the
    // ones its reason names. Rules and digests print as 16 hex digits: ourRules 1 gives
    // 0000000000000001, theirRules 0xff gives 00000000000000ff, digest 0xab gives
    // 00000000000000ab.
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
        end.triedAddress = "11.0.0.2:47099";
        QCOMPARE(endMessage(end), message);
    }

    // Who can reach the host, in the window's words; Copy only with an
    // address to copy, and it copies just that.
    void verdictInTheNetworkWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("openedBy");
        QTest::addColumn<QString>("publicAddress");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("copied"); // empty: Copy is greyed

        using K = internet::Verdict::Kind;
        using P = internet::MappingProtocol;
        QTest::newRow("UPnP") << int(K::Reachable) << int(P::Upnp) << ""
                              << "Players join at 11.0.0.2:47099: the router opened the port over UPnP."
                              << "11.0.0.2:47099";
        QTest::newRow("NAT-PMP") << int(K::Reachable) << int(P::NatPmp) << ""
                                 << "Players join at 11.0.0.2:47099: the router opened the port over NAT-PMP."
                                 << "11.0.0.2:47099";
        QTest::newRow("no router") << int(K::NoRouter) << int(P::None) << ""
                                   << "Nobody outside can join: no router answered. Forward UDP port 47099 to "
                                      "192.168.1.2 in your router by hand, or let your friend host."
                                   << "";
        QTest::newRow("no router, public address known")
            << int(K::NoRouter) << int(P::None) << "11.0.0.2"
            << "Nobody outside can join: no router answered. Forward UDP port 47099 to 192.168.1.2 in your router by "
               "hand, or let your friend host. Players then join at 11.0.0.2:47099."
            << "";
        QTest::newRow("another NAT") << int(K::BehindAnotherNat) << int(P::Upnp) << ""
                                     << "Nobody outside can join: your router is behind another NAT. Forward UDP port "
                                        "47099 on both routers, or let your friend host."
                                     << "";
        QTest::newRow("carrier-grade") << int(K::CarrierGradeNat) << int(P::Upnp) << ""
                                       << "Nobody outside can join: your provider shares one address among many homes "
                                          "(carrier-grade NAT). Let your friend host, or ask the provider for an "
                                          "address of your own."
                                       << "";
    }
    void verdictInTheNetworkWindow()
    {
        QFETCH(int, kind);
        QFETCH(int, openedBy);
        QFETCH(QString, publicAddress);
        QFETCH(QString, message);
        QFETCH(QString, copied);
        internet::Verdict v;
        v.kind = internet::Verdict::Kind(kind);
        v.openedBy = internet::MappingProtocol(openedBy);
        v.address = *internet::parseIpv4("11.0.0.2");
        v.port = 47099;
        v.localAddress = internet::parseIpv4("192.168.1.2");
        v.localPort = 47099;
        v.publicAddress = internet::parseIpv4(publicAddress.toStdString());
        QCOMPARE(verdictMessage(v), message);
        QCOMPARE(joinAddressOf(v), copied);

        NetworkWindow w;
        w.show();
        // Set to "before" so a greyed Copy can be clicked and shown to change nothing: clicking a
        // disabled button does nothing in Qt.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        w.showReach(verdictMessage(v), joinAddressOf(v));
        QCOMPARE(w.reach()->text(), message);
        // An empty expected copy is the sign that Copy must be greyed.
        QCOMPARE(w.copyButton()->isEnabled(), !copied.isEmpty());
        w.copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied.isEmpty() ? QStringLiteral("before") : copied);
    }

    // Hosting from the window asks the router and the STUN server as the
    // game was told to.
    void hostingCarriesTheReachChoices()
    {
        // The first click comes before setHostReach and must ask neither the router nor a STUN
        // server; the second, after it, must carry both, the STUN server as host and port.
        NetworkWindow w;
        QList<UdpPeer::Options> asked;
        connect(&w, &NetworkWindow::hostAsked, &w, [&](const UdpPeer::Options &o) { asked << o; });
        w.show();
        w.hostButton()->click();
        w.setHostReach(true, net::HostAndPort{"stun.example.org", 3478});
        w.hostButton()->click();
        QCOMPARE(asked.size(), 2);
        QVERIFY(!asked[0].askRouter);
        QVERIFY(!asked[0].stun);
        QVERIFY(asked[1].askRouter);
        QCOMPARE(asked[1].stun->host, std::string("stun.example.org"));
        QCOMPARE(asked[1].stun->port, quint16(3478));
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
    // The language is set for this slot and put back to the system's by the scope guard on every
    // way out, so a failing check does not leave later slots in Japanese.
    void captionCountsTheSilence()
    {
        QFETCH(Language, language);
        QFETCH(QString, interrupted);
        useLanguage(language);
        const auto restore = qScopeGuard([] { useLanguage(Language::System); });
        MainWindow &w = loaded();
        const std::unique_ptr<NetworkPlay> play = host(w);
        Session otherSession;
        // Held in a unique_ptr so it can be destroyed mid-test: reset() closes its socket, and
        // from then on the host hears nothing.
        auto other = std::make_unique<UdpPeer>(otherSession);
        UdpPeer::Options join;
        join.host = false;
        join.join = {"127.0.0.1", play->udp().localPort()};
        NetworkProblem problem;
        QVERIFY2(other->open(join, problem), qPrintable(problem.detail));
        other->start();
        QTRY_VERIFY_WITH_TIMEOUT(play->udp().game().peer().state() == net::PeerState::Playing, 10000);
        // Its socket closed, the other side says nothing more.
        other.reset();
        // One second of silence is enough for the caption; the peer is still Playing, far short of
        // the limit that ends a game.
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
    // The joiner holds Left from its 30th frame on, counted in its per-frame callback; the
    // window's player presses S. The wait checks the window's match sees both: its first body
    // moved down, the other's x fell below 665.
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
        join.join = {"127.0.0.1", play->udp().localPort()};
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
        // The headless side's quit must reach the window: the caption turns to "over", a message
        // box says why in the chosen language, and the peer ends with OtherQuit.
        other.quit();
        QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(over), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<QMessageBox *>() != nullptr, 5000);
        QVERIFY2(w.findChild<QMessageBox *>()->text().contains(message),
                 qPrintable(w.findChild<QMessageBox *>()->text()));
        QCOMPARE(int(play->udp().game().peer().end().reason), int(net::EndReason::OtherQuit));
    }
};

// QTEST_MAIN builds a QApplication, which the windows, message boxes and clipboard here need; the
// headless tests above use QTEST_GUILESS_MAIN instead.
QTEST_MAIN(TestNetworkPlay)
#include "test_network_play.moc"
