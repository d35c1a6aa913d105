// The level dialog and the one-player mode, driven through the real windows.
#include "fixed_size_frame.h"
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/common/fonts.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/game/face_slot.h"
#include "ui/game/main_window.h"
#include "ui/game/splash.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace poyonpa;

// Each test takes its window from loaded() or builds its own dialog, and cleanup() drops that
// window afterwards, so no level, dialog or match carries over from one test to the next.
class TestLevelDialog : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private:
    // The dialog is reached through the menu action, as a player reaches it. The pointer is
    // whatever the window holds once the action has run, so it is null when the action opened
    // nothing, and it is the same pointer again when the window kept its earlier dialog.
    LevelDialog *openDialog(MainWindow &w)
    {
        w.action("level")->trigger();
        return w.levelDialog();
    }

    // The option must be clicked before OK so that OK reads the new choice. OK is pressed with the
    // mouse because Enter and Esc leave it alone (see enterAndEscLeaveOkAlone).
    static void confirm(LevelDialog *dialog, int level)
    {
        dialog->option(level)->click();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { configureApplication(); }
    // Resetting here destroys the MainWindow and everything it owns, so the next loaded() starts
    // from a fresh default level of 1.
    void cleanup() { window.reset(); }

    void layout_data()
    {
        QTest::addColumn<int>("control"); // -1 heading, 0..2 options, 3 OK
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // Geometries are in the dialog's own coordinates. Each row names the control it checks,
        // and the first number selects how layout() reaches that widget.
        QTest::newRow("Label1") << -1 << QRect(24, 8, 233, 25) << QStringLiteral("コンピュータのレベル設定");
        QTest::newRow("Option1(0)") << 0 << QRect(32, 48, 113, 24) << QStringLiteral("弱すぎるー");
        QTest::newRow("Option1(1)") << 1 << QRect(32, 88, 129, 24) << QStringLiteral("まあまあだね");
        QTest::newRow("Option1(2)") << 2 << QRect(32, 128, 137, 24) << QStringLiteral("おっ、やるな");
        QTest::newRow("Command1") << 3 << QRect(176, 128, 73, 33) << QStringLiteral("OK");
    }

    void layout()
    {
        QFETCH(int, control);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        LevelDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("レベル"));
        QCOMPARE(dialog.size(), QSize(268, 173));
        POYONPA_VERIFY_FIXED_SIZE_FRAME(dialog);
        QWidget *widget = nullptr;
        QString shown;
        QFont font;
        // The heading and the options are checked at different point sizes, each converted to
        // pixels by fonts::pixelsForPoints. The OK button's font is not checked at all.
        if (control < 0) {
            widget = dialog.heading();
            shown = dialog.heading()->text();
            QCOMPARE(widget->font().pixelSize(), fonts::pixelsForPoints(14.25));
        } else if (control < 3) {
            widget = dialog.option(control);
            shown = dialog.option(control)->text();
            QCOMPARE(widget->font().pixelSize(), fonts::pixelsForPoints(12));
        } else {
            widget = dialog.okButton();
            shown = dialog.okButton()->text();
        }
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(shown, text);
        // Only the heading and the three options must be bold, italic and in the gothic family; OK
        // (control 3) is skipped.
        if (control < 3) {
            QVERIFY(widget->font().bold());
            QVERIFY(widget->font().italic());
            QVERIFY(widget->font().families().contains(fonts::msPGothicName()));
        }
    }

    void optionsFormOneGroup()
    {
        LevelDialog dialog;
        // Before any click the dialog starts at level 1.
        QCOMPARE(dialog.selectedLevel(), 1);
        dialog.option(2)->click();
        QCOMPARE(dialog.selectedLevel(), 2);
        QVERIFY(!dialog.option(1)->isChecked());
        dialog.option(2)->click(); // cannot be cleared
        QCOMPARE(dialog.selectedLevel(), 2);
    }

    void enterAndEscLeaveOkAlone_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("esc") << int(Qt::Key_Escape);
    }

    void enterAndEscLeaveOkAlone()
    {
        QFETCH(int, key);
        LevelDialog dialog;
        dialog.show();
        // The key goes both to the focused OK button and to the dialog itself, so neither the
        // button's own key handling nor the dialog's may emit confirmed or hide it.
        QSignalSpy confirmed(&dialog, &LevelDialog::confirmed);
        dialog.okButton()->setFocus();
        QTest::keyClick(dialog.okButton(), Qt::Key(key));
        QTest::keyClick(&dialog, Qt::Key(key));
        QCOMPARE(confirmed.count(), 0);
        QVERIFY(dialog.isVisible());
    }

    void okSetsTheLevelWithoutAReset_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("lookAhead");
        QTest::addColumn<double>("minus");
        // Each level sets two tuning values on the match. For example, level 0 gives a look-ahead
        // of 30 and a thrust cut of 1.2.
        QTest::newRow("0") << 0 << 30.0 << 1.2;
        QTest::newRow("1") << 1 << 10.0 << 0.7;
        QTest::newRow("2") << 2 << 18.0 << 0.0;
    }

    void okSetsTheLevelWithoutAReset()
    {
        QFETCH(int, level);
        QFETCH(double, lookAhead);
        QFETCH(double, minus);
        MainWindow &w = loaded();
        w.match().x[1] = 400; // a match in progress
        LevelDialog *dialog = openDialog(w);
        QVERIFY(dialog);
        confirm(dialog, level);
        QCOMPARE(w.match().computerLevel, double(level));
        QCOMPARE(w.match().computerLookAhead, lookAhead);
        QCOMPARE(w.match().computerThrustCut, minus);
        // x[1] still being 400 after OK shows that the level took effect without resetting the
        // match.
        QCOMPARE(w.match().x[1], 400.0);
        // OK hides the dialog but keeps it and its choice.
        QVERIFY(!dialog->isVisible());
        // A second open returns the very same object, which still holds the level picked before.
        QCOMPARE(openDialog(w), dialog);
        QCOMPARE(dialog->selectedLevel(), level);
    }

    void closeBoxDiscardsTheDialog()
    {
        MainWindow &w = loaded();
        LevelDialog *dialog = openDialog(w);
        dialog->option(0)->click();
        dialog->close(); // applies nothing
        // QTRY_VERIFY processes events while it polls, so a removal that happens later in the
        // event loop is still seen.
        QTRY_VERIFY(!w.levelDialog());
        QCOMPARE(w.match().computerLevel, 1.0);
        LevelDialog *again = openDialog(w);
        QVERIFY(again);
        // The reopened dialog shows 1, not the 0 clicked before closing: it is a fresh dialog, and
        // the match level is untouched.
        QCOMPARE(again->selectedLevel(), 1);
    }

    void dialogStaysUsableDuringAMatch()
    {
        MainWindow &w = loaded();
        LevelDialog *dialog = openDialog(w);
        w.action("onePlayer")->trigger();
        QTest::keyClick(w.client(), Qt::Key_Up); // the match starts
        // The dialog stays open and usable while the match runs, and its OK still changes the
        // computer's look-ahead.
        QVERIFY(dialog->isVisible());
        confirm(dialog, 0);
        QCOMPARE(w.match().computerLookAhead, 30.0);
    }

    void secretFacesFollowTheLevel_data()
    {
        QTest::addColumn<int>("mode"); // 1 or 2 players
        QTest::addColumn<bool>("secret");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("faceSlot");
        // A double-click on slot 2 turns on the secret faces. faceSlot is the slot whose picture
        // slots 0 and 2 must then share. In one-player mode, level 0 gives slot 7 and level 2
        // gives slot 9. Without the secret, or in two-player mode, slot 6 is shown.
        QTest::newRow("1P secret level 0") << 1 << true << 0 << 7;
        QTest::newRow("1P secret level 2") << 1 << true << 2 << 9;
        QTest::newRow("1P plain") << 1 << false << 2 << 6;
        QTest::newRow("2P secret") << 2 << true << 0 << 6;
    }

    void secretFacesFollowTheLevel()
    {
        QFETCH(int, mode);
        QFETCH(bool, secret);
        QFETCH(int, level);
        QFETCH(int, faceSlot);
        MainWindow &w = loaded();
        w.action(mode == 1 ? "onePlayer" : "twoPlayers")->trigger();
        if (secret)
            QTest::mouseDClick(w.slot(2), Qt::LeftButton);
        confirm(openDialog(w), level);
        // OK alone shows the face at once, without a reset.
        const qint64 expected = w.slot(faceSlot)->picture().cacheKey();
        QCOMPARE(w.slot(0)->picture().cacheKey(), expected);
        QCOMPARE(w.slot(2)->picture().cacheKey(), expected);
    }

    void onePlayerPlaysAtEachLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("thrust");
        // Per-tick thrust of the computer's body 0 at each level. It is applied to vx and vy
        // alike.
        QTest::newRow("0") << 0 << 0.5;
        QTest::newRow("1") << 1 << 1.0;
        QTest::newRow("2") << 2 << 1.7;
    }

    void onePlayerPlaysAtEachLevel()
    {
        QFETCH(int, level);
        QFETCH(double, thrust);
        MainWindow &w = loaded();
        confirm(openDialog(w), level);
        w.action("onePlayer")->trigger();
        // The computer waits for the player's first key.
        w.match().tick();
        QCOMPARE(w.match().vx[0], 0.0);
        QTest::keyPress(w.client(), Qt::Key_Left);
        w.match().tick();
        QCOMPARE(w.match().vx[0], thrust);
        QCOMPARE(w.match().vy[0], thrust);
        QCOMPARE(w.match().vx[1], -1.7);
        // W, S, A and D are the computer's now: they move nothing.
        QTest::keyPress(w.client(), Qt::Key_D);
        w.match().tick();
        // If D moved body 0, vx[0] would differ. Instead it only gains the computer's thrust a
        // second time, for example 0.5 + 0.5 = 1.0 at level 0.
        QCOMPARE(w.match().vx[0], 2 * thrust);
        // Played through to the end, one of the two wins.
        QTest::keyRelease(w.client(), Qt::Key_Left);
        QTest::keyRelease(w.client(), Qt::Key_D);
        QTest::keyPress(w.client(), Qt::Key_Up);
        // The 20000-tick cap stops the loop if the match never ends; the QCOMPARE below then fails
        // instead of hanging.
        for (int t = 0; t < 20000 && w.match().gameOver == 0; ++t)
            w.match().tick();
        QCOMPARE(w.match().gameOver, 1.0);
        QVERIFY(w.banner()->isVisible());
        // The winner's slot is shown enlarged to 100 by 100 at (100, 100), whichever body won.
        QCOMPARE(w.slot(w.match().winner)->geometry(), QRect(100, 100, 100, 100));
    }
};

// The .moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestLevelDialog)
#include "test_level_dialog.moc"
