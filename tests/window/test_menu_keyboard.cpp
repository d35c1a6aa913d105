// The menu bar from the keyboard, in every style: what belongs to the menus
// stays theirs, and the players get their keys back afterwards.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/game/picture_box.h"
#include "ui/input/keymap.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QtTest>

using namespace poyonpa;

class TestMenuKeyboard : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private:
    // Keys come as the platform delivers them: to the window, which hands
    // them to its focus widget or to an open menu.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    MainWindow &loadedIn(const QString &style)
    {
        QStyle *s = QStyleFactory::create(style);
        [&] { QVERIFY2(s, qPrintable(style)); }();
        QApplication::setStyle(s);
        MainWindow &w = loaded();
        QApplication::setActiveWindow(&w);
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        return w;
    }

    QMenu *menu(int index) const { return window->menuBar()->actions().at(index)->menu(); }

    static bool bodiesStill(const Match &m) { return m.vx[0] == 0 && m.vy[0] == 0 && m.vx[1] == 0 && m.vy[1] == 0; }

    // Holds Right for one tick: does player 2's body speed up?
    bool rightPushesPlayerTwo()
    {
        Match &m = window->match();
        const double before = m.vx[1];
        QTest::keyPress(window->windowHandle(), Qt::Key_Right);
        m.tick();
        QTest::keyRelease(window->windowHandle(), Qt::Key_Right);
        return m.vx[1] == before + 1.7;
    }

    struct StyleCase {
        const char *name;
        bool navigates;
    };
    // Windows highlights the first menu on Alt alone, as any Windows program
    // does; Fusion would walk the menu bar unseen, so there Alt alone stays
    // the window's.
    static constexpr StyleCase kStyles[] = {{"Windows", true}, {"Fusion", false}};

    static void styles()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("navigates");
        for (const StyleCase &style : kStyles)
            QTest::newRow(style.name) << QString::fromLatin1(style.name) << style.navigates;
    }

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        window.reset();
    }

    void altAloneIsAGameKey_data() { styles(); }
    void altAloneIsAGameKey()
    {
        QFETCH(QString, style);
        QFETCH(bool, navigates);
        MainWindow &w = loadedIn(style);
        type(Qt::Key_Alt);
        QCOMPARE(int(w.match().playing), 1);
        QCOMPARE(int(w.match().keyHeld[18]), 0);
        QCOMPARE(w.menuBar()->activeAction(), navigates ? w.menuBar()->actions().first() : nullptr);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void altThenDownOpensTheGameMenu_data() { styles(); }
    void altThenDownOpensTheGameMenu()
    {
        QFETCH(QString, style);
        QFETCH(bool, navigates);
        MainWindow &w = loadedIn(style);
        Match &m = w.match();
        type(Qt::Key_Alt);
        type(Qt::Key_Down);
        if (!navigates) {
            // Down was player 2's: the body moves on the next tick.
            QVERIFY(!QApplication::activePopupWidget());
            QCOMPARE(int(m.keyHeld[vk::Down]), 0);
            QVERIFY(rightPushesPlayerTwo());
            return;
        }
        QCOMPARE(QApplication::activePopupWidget(), menu(0));
        QCOMPARE(menu(0)->activeAction(), w.action("restart"));
        m.x[0] = 300;
        m.power[0] = 10;
        type(Qt::Key_Return);
        QCOMPARE(m.x[0], 0.0);
        QCOMPARE(m.power[0], 1000.0);
        QVERIFY(!QApplication::activePopupWidget());
        // The command chosen, the keys are the players' again.
        QVERIFY(rightPushesPlayerTwo());
    }

    void altRightRightDownOpensTheHelpMenu_data() { styles(); }
    void altRightRightDownOpensTheHelpMenu()
    {
        QFETCH(QString, style);
        QFETCH(bool, navigates);
        loadedIn(style);
        for (Qt::Key key : {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            type(key);
        QCOMPARE(QApplication::activePopupWidget(), navigates ? menu(2) : nullptr);
    }

    // Arrows that walk the menu bar and its menus push nobody; Esc leaves
    // the menus and gives the arrows back to player 2.
    void arrowsBelongToTheMenusUntilEscape_data() { styles(); }
    void arrowsBelongToTheMenusUntilEscape()
    {
        QFETCH(QString, style);
        QFETCH(bool, navigates);
        MainWindow &w = loadedIn(style);
        Match &m = w.match();
        m.x[1] = 300; // room to move without meeting a wall
        type(Qt::Key_Alt);
        for (Qt::Key key :
             {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) {
            QTest::keyPress(w.windowHandle(), key);
            m.tick();
            QTest::keyRelease(w.windowHandle(), key);
        }
        QCOMPARE(bodiesStill(m), navigates);
        if (navigates)
            QCOMPARE(QApplication::activePopupWidget(), menu(0));
        // Out of the open menu, then out of the menu bar.
        type(Qt::Key_Escape);
        type(Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!w.menuBar()->activeAction());
        QVERIFY(rightPushesPlayerTwo());
    }

    // A click elsewhere ends the navigation too.
    void clickElsewhereGivesKeysBack_data() { styles(); }
    void clickElsewhereGivesKeysBack()
    {
        QFETCH(QString, style);
        MainWindow &w = loadedIn(style);
        type(Qt::Key_Alt);
        QTest::mouseClick(w.arena()->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        QVERIFY(!w.menuBar()->activeAction());
        QVERIFY(rightPushesPlayerTwo());
    }

    // A key held when the menu bar takes the keyboard would never see its
    // release: it is let go at once, as when a menu opens.
    void heldKeyLetGoWhenTheMenuBarTakesTheKeys_data() { styles(); }
    void heldKeyLetGoWhenTheMenuBarTakesTheKeys()
    {
        QFETCH(QString, style);
        QFETCH(bool, navigates);
        MainWindow &w = loadedIn(style);
        QTest::keyPress(w.windowHandle(), Qt::Key_Up);
        type(Qt::Key_Alt);
        QCOMPARE(int(w.match().keyHeld[vk::Up]), navigates ? 0 : 1);
    }

    void altLetterOpensItsMenu_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("navigates");
        QTest::addColumn<int>("letter");
        QTest::addColumn<int>("menu");
        for (const StyleCase &style : kStyles) {
            const QString name = QString::fromLatin1(style.name);
            QTest::addRow("%s Alt+F", style.name) << name << style.navigates << int(Qt::Key_F) << 0;
            QTest::addRow("%s Alt+P", style.name) << name << style.navigates << int(Qt::Key_P) << 1;
            QTest::addRow("%s Alt+H", style.name) << name << style.navigates << int(Qt::Key_H) << 2;
        }
    }

    void altLetterOpensItsMenu()
    {
        QFETCH(QString, style);
        QFETCH(bool, navigates);
        QFETCH(int, letter);
        QFETCH(int, menu);
        MainWindow &w = loadedIn(style);
        type(Qt::Key(letter), Qt::AltModifier);
        QCOMPARE(QApplication::activePopupWidget(), this->menu(menu));
        // The Alt that opened it was a key press of the game.
        QCOMPARE(int(w.match().playing), 1);
        QTest::keyPress(w.windowHandle(), Qt::Key_Down);
        w.match().tick();
        QVERIFY(bodiesStill(w.match()));
        QTest::keyRelease(w.windowHandle(), Qt::Key_Down);
        // Esc closes the menu; where the style walks the menu bar, its title
        // stays reached until a second Esc.
        type(Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(w.menuBar()->activeAction() != nullptr, navigates);
        if (navigates)
            type(Qt::Key_Escape);
        QVERIFY(rightPushesPlayerTwo());
    }
};

QTEST_MAIN(TestMenuKeyboard)
#include "test_menu_keyboard.moc"
