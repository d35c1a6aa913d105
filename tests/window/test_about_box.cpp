// The About box: frame, controls, focus and keys, with a counting launcher in
// place of System Info; and the real launcher where there is no registry.
#include "fixed_size_frame.h"
#include "game_info.h"
#include "paint_probe.h"
#include "ui/common/fonts.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/fitted_label.h"
#include "ui/dialogs/sysinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace poyonpa;

using namespace poyonpa::testing;

// Checks the About box's size, frame, labels, buttons, icon, focus order and keys. Each test
// builds a fresh box through open(), which hands it a launcher that only counts System Info
// presses. Data-driven tests pair a _data table with a body that fetches its columns. cleanup
// deletes whatever box survives; the QPointer is already null when the box deleted itself on
// closing. The last test gives the box its default launcher and catches the message it shows with
// a polling timer.
class TestAboutBox : public QObject {
    Q_OBJECT

private:
    // System Info presses since the last open(); keys reads it as this->launches because its
    // fetched column has the same name.
    int launches = 0;
    // A QPointer, so it turns null once the box deletes itself on close (WA_DeleteOnClose), which
    // the closing tests wait for.
    QPointer<AboutBox> box;

    // An open, active box whose System Info only counts.
    AboutBox *open()
    {
        // Reset here so each test counts only its own presses.
        launches = 0;
        box = new AboutBox([this] { ++launches; });
        box->show();
        box->activateWindow();
        // Null when the box never becomes active; every caller QVERIFYs the result, so keys are
        // never sent to another window.
        if (!QTest::qWaitForWindowActive(box))
            return nullptr;
        return box;
    }

private slots:
    void initTestCase();
    void cleanup();

    void window();
    void labels_data();
    void labels();
    void buttons_data();
    void buttons();
    void picIcon();

    void focusIsOnOkAtOpen();
    void tabOrder();
    void keys_data();
    void keys();
    void okClosesAndDestroys();
    void sysInfoLeavesTheBoxOpen();
    void realLauncherShowsTheMessageOffWindows();
};

void TestAboutBox::initTestCase() { fonts::install(); }

// Deleting a null QPointer does nothing, so tests whose box already closed need no special case.
void TestAboutBox::cleanup() { delete box; }

void TestAboutBox::window()
{
    const UnusualSystemColours colours;
    AboutBox *b = open();
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(b->geometry(), QRect(156, 129, 360, 201)); // the client area, on the screen
    QCOMPARE(b->minimumSize(), QSize(360, 201));
    QCOMPARE(b->maximumSize(), QSize(360, 201));
    QCOMPARE(b->parentWidget(), nullptr);
    // No taskbar button, yet owned by nobody.
    QCOMPARE(b->windowType(), Qt::Tool);
    POYONPA_VERIFY_FIXED_SIZE_FRAME(*b);
    QVERIFY(!b->isModal());
    QVERIFY(b->testAttribute(Qt::WA_DeleteOnClose));

    const QColor face = QApplication::palette().color(QPalette::Button);
    // (300, 10) lies outside every control geometry checked below, so only the dialog's own face
    // shows there.
    QCOMPARE(b->grab().toImage().pixelColor(300, 10), face);
    // No control brings a font of its own.
    for (QWidget *w : b->findChildren<QWidget *>()) {
        QVERIFY2(!w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
        QCOMPARE(w->font(), QApplication::font());
    }
}

void TestAboutBox::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour"); // invalid: the system's button text
    QTest::addColumn<int>("lines");

    QTest::newRow("lblTitle") << "lblTitle" << QRect(72, 24, 155, 16) << QStringLiteral("ぽよんぱ for Windows95,98")
                              << QColor(Qt::black) << 1;
    QTest::newRow("lblVersion") << "lblVersion" << QRect(70, 52, 123, 15)
                                << QStringLiteral("ﾊﾞｰｼﾞｮﾝ\u3000") + QLatin1String(kGameVersion) << QColor() << 1;
    // An empty text column makes labels check only that some text is present.
    QTest::newRow("lblDescription") << "lblDescription" << QRect(70, 75, 203, 30) << QString() << QColor(Qt::black)
                                    << 2;
}

void TestAboutBox::labels()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(int, lines);

    const UnusualSystemColours colours;
    QVERIFY(open());
    auto *l = box->findChild<FittedLabel *>(name);
    QVERIFY(l);
    QCOMPARE(l->geometry(), geometry);
    if (!text.isEmpty())
        QCOMPARE(l->text(), text);
    else
        QVERIFY(!l->text().trimmed().isEmpty()); // the credit's wording is ours
    QCOMPARE(l->lines().size(), lines);
    // The laid-out text must end inside the label's height.
    QVERIFY(l->textBottom() <= l->height());

    const QColor face = QApplication::palette().color(QPalette::Button);
    // lblVersion's row carries an invalid colour, so it is expected in the palette's ButtonText;
    // the other rows expect black.
    const QColor ink = colour.isValid() ? colour : QApplication::palette().color(QPalette::ButtonText);
    const QColor strongest = strongestInk(l, face);
    QVERIFY2(near(strongest, ink, 40), qPrintable(strongest.name()));
}

void TestAboutBox::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDefault");

    QTest::newRow("cmdOK") << "cmdOK" << QRect(264, 136, 87, 23) << QStringLiteral("OK") << true;
    QTest::newRow("cmdSysInfo") << "cmdSysInfo" << QRect(264, 168, 87, 23) << QStringLiteral("ｼｽﾃﾑ情報(&S)...")
                                << false;
}

void TestAboutBox::buttons()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, isDefault);

    QVERIFY(open());
    // The table has only two rows, so any name but cmdOK means cmdSysInfo.
    QPushButton *button = name == QStringLiteral("cmdOK") ? box->cmdOK() : box->cmdSysInfo();
    QCOMPARE(button->objectName(), name);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->isDefault(), isDefault);
}

void TestAboutBox::picIcon()
{
    QPixmap expected(QStringLiteral(":/icon/poyonpa.xpm"));
    // A null pixmap means the resource is absent from this build.
    if (expected.isNull()) {
        // Built without the pictures: the application's icon stands in.
        expected = QPixmap(32, 32);
        expected.fill(Qt::magenta);
        // Set before open() so the box can take it up; cleared at once so later tests open without
        // it.
        QApplication::setWindowIcon(QIcon(expected));
    }
    QVERIFY(open());
    QApplication::setWindowIcon(QIcon());

    QLabel *pic = box->picIcon();
    QCOMPARE(pic->objectName(), QStringLiteral("picIcon"));
    QCOMPARE(pic->geometry(), QRect(16, 16, 36, 36));
    QCOMPARE(pic->frameShape(), QFrame::WinPanel);
    QCOMPARE(pic->frameShadow(), QFrame::Sunken);
    QCOMPARE(pic->frameWidth(), 2);
    QCOMPARE(pic->contentsRect(), QRect(2, 2, 32, 32));
    // The 32 x 32 inside the 2-pixel frame, converted so both images share a format for QCOMPARE.
    const QImage shown = pic->grab().toImage().copy(2, 2, 32, 32).convertToFormat(QImage::Format_ARGB32);
    QImage want(32, 32, QImage::Format_ARGB32);
    // The face colour first, then the icon over it: transparent parts of the icon must show the
    // face.
    want.fill(QApplication::palette().color(QPalette::Button));
    {
        QPainter p(&want);
        p.drawPixmap(0, 0, expected);
    }
    QCOMPARE(shown, want);
}

void TestAboutBox::focusIsOnOkAtOpen()
{
    QVERIFY(open());
    QCOMPARE(QApplication::focusWidget(), box->cmdOK());
}

void TestAboutBox::tabOrder()
{
    QVERIFY(open());
    // Three Tabs go cmdOK, picIcon, cmdSysInfo and wrap to cmdOK; three Backtabs then walk indices
    // 2, 1, 0 back to the start.
    QWidget *const order[] = {box->cmdOK(), box->picIcon(), box->cmdSysInfo(), box->cmdOK()};
    for (int i = 1; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
    for (int i = 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

void TestAboutBox::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("launches");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QString ok = QStringLiteral("cmdOK"), pic = QStringLiteral("picIcon"), sys = QStringLiteral("cmdSysInfo");
    // Esc closes from every focused control without launching anything.
    for (const QString &f : {ok, pic, sys})
        QTest::addRow("Esc on %s", qPrintable(f)) << f << int(Qt::Key_Escape) << none << true << 0;
    QTest::newRow("Return on cmdOK") << ok << int(Qt::Key_Return) << none << true << 0;
    QTest::newRow("keypad Enter on cmdOK")
        << ok << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << 0;
    // Return with focus on the icon still closes, through the default button cmdOK.
    QTest::newRow("Return on picIcon") << pic << int(Qt::Key_Return) << none << true << 0;
    // With focus on cmdSysInfo, Return presses it instead of the default, and the box stays.
    QTest::newRow("Return on cmdSysInfo") << sys << int(Qt::Key_Return) << none << false << 1;
    QTest::newRow("keypad Enter on cmdSysInfo")
        << sys << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 1;
    // Alt+S presses cmdSysInfo (its &S) even though focus is on OK.
    QTest::newRow("Alt+S on cmdOK") << ok << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::AltModifier) << false << 1;
    QTest::newRow("Space on cmdSysInfo") << sys << int(Qt::Key_Space) << none << false << 1;
}

void TestAboutBox::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);
    QFETCH(int, launches);

    QVERIFY(open());
    auto *target = box->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    // The column holds the key as an int, so it is cast back here.
    QTest::keyClick(target, Qt::Key(key), modifiers);

    // An access key presses its button a moment later, as a click would look.
    QTRY_COMPARE(this->launches, launches);
    if (closes) {
        // Hidden at once; the deletion itself comes later through the event loop, hence the retry
        // on the pointer.
        QVERIFY(!box->isVisible());
        QTRY_VERIFY(box.isNull()); // unloaded: nothing of it survives
    } else {
        QVERIFY(box->isVisible());
    }
}

void TestAboutBox::okClosesAndDestroys()
{
    QVERIFY(open());
    QTest::mouseClick(box->cmdOK(), Qt::LeftButton);
    QTRY_VERIFY(box.isNull());
    QCOMPARE(launches, 0);

    QVERIFY(open());
    // close() returns true when the box accepts the close.
    QVERIFY(box->close()); // the close box
    QTRY_VERIFY(box.isNull());
}

void TestAboutBox::sysInfoLeavesTheBoxOpen()
{
    QVERIFY(open());
    const QString title = box->lblTitle()->text();
    QTest::mouseClick(box->cmdSysInfo(), Qt::LeftButton);
    // Two presses mean two launches; the box neither closes nor changes.
    QTest::mouseClick(box->cmdSysInfo(), Qt::LeftButton);
    QCOMPARE(launches, 2);
    QVERIFY(box->isVisible());
    QCOMPARE(box->lblTitle()->text(), title);
}

void TestAboutBox::realLauncherShowsTheMessageOffWindows()
{
#ifdef Q_OS_WIN
    QSKIP("would start the real System Info");
#else
    // No launcher given: the box uses its real one.
    box = new AboutBox();
    box->show();
    box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box));

    QString text, title;
    QWidget *owner = nullptr;
    QTimer poll;
    poll.setInterval(10);
    // A QTimer only fires inside an event loop, so the message is caught and answered while
    // click() below is still running.
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *message = qobject_cast<QMessageBox *>(w); message && message->isVisible()) {
                poll.stop();
                text = message->text();
                title = message->windowTitle();
                owner = message->parentWidget();
                // Pressing Ok ends the message, which lets click() return.
                message->button(QMessageBox::Ok)->click();
                return;
            }
    });
    poll.start();
    box->cmdSysInfo()->click();
    // Stopped again in case no message ever appeared; the empty captures then fail the
    // comparisons.
    poll.stop();

    QCOMPARE(text, QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"));
    QCOMPARE(title, QStringLiteral("ぽよんぱ"));
    // The message must be parented to the box rather than float free.
    QCOMPARE(owner, box.data());
    QVERIFY(box->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), box.data()); // keys go to the box again
#endif
}

// Creates the QApplication and runs every slot above in order.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
