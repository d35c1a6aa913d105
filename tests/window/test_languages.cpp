// The windows in Japanese and in English: which translation each choice
// takes, the texts it changes and those it leaves as written, and, for every
// window in each language, that no fixed-size widget cuts its text off.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/common/language.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/fitted_label.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/dialogs/rules_window.h"
#include "ui/dialogs/sysinfo.h"
#include "ui/settings/controls_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace poyonpa;

// Registering Language as a metatype lets it travel in the data columns of translationFor, texts,
// launcherMessage and textsFit.
Q_DECLARE_METATYPE(poyonpa::Language)

namespace {

// These names serve both as row names and as the keys that openWindow recognises. texts_data and
// systemLanguage index the array, so index 0 must stay the main window and index 4 the controls
// window.
const QString kWindows[] = {QStringLiteral("main window"), QStringLiteral("level dialog"),
                            QStringLiteral("rules window"), QStringLiteral("About box"),
                            QStringLiteral("controls window")};

// A window as the player opens it, in whatever language is in use.
std::unique_ptr<QWidget> openWindow(const QString &name, const QString &settingsFolder)
{
    // The controls window reads and writes controls.ini in the given folder, starting from a
    // default Controls.
    std::unique_ptr<QWidget> window;
    if (name == QLatin1String("main window"))
        window = testing::loadedMainWindow();
    else if (name == QLatin1String("level dialog"))
        window = std::make_unique<LevelDialog>();
    else if (name == QLatin1String("rules window"))
        window = std::make_unique<RulesWindow>();
    else if (name == QLatin1String("About box"))
        window = std::make_unique<AboutBox>([] {});
    else if (name == QLatin1String("controls window"))
        window = std::make_unique<ControlsWindow>(settingsFolder + QStringLiteral("/controls.ini"), Controls{});
    // The returned unique_ptr owns the window, so delete-on-close is turned off; otherwise closing
    // the window would delete it while the pointer still holds it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    return window;
}

// Every menu command under the bar, menus first.
QList<QAction *> menuActions(QWidget *window)
{
    // Only the bar's titles and the direct actions of their menus are gathered. A window without a
    // menu bar gives an empty list.
    QList<QAction *> all;
    if (auto *bar = window->findChild<QMenuBar *>())
        for (QAction *title : bar->actions()) {
            all.append(title);
            if (title->menu())
                all.append(title->menu()->actions());
        }
    return all;
}

// Every text the window shows, with where it is shown.
QList<std::pair<QString, QString>> shownTexts(QWidget *window)
{
    // Each text is tagged with where it was found: the caption, a menu command by its objectName,
    // or a child widget by class and object name. A combo box adds one text per item; other widget
    // kinds add none.
    QList<std::pair<QString, QString>> texts{{QStringLiteral("caption"), window->windowTitle()}};
    for (QAction *action : menuActions(window))
        texts.append({QStringLiteral("menu ") + action->objectName(), action->text()});
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        if (auto *label = qobject_cast<FittedLabel *>(w))
            texts.append({where, label->text()});
        else if (auto *label = qobject_cast<QLabel *>(w))
            texts.append({where, label->text()});
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts.append({where, button->text()});
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            texts.append({where, box->title()});
        else if (auto *choice = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < choice->count(); ++i)
                texts.append({where, choice->itemText(i)});
    }
    return texts;
}

// Returns true at the first character in any of these ranges. Latin text gives false, and so does
// the ideographic space U+3000, because the punctuation range starts just above it. So "Poyonpa
// ’99" is not Japanese: ’ is U+2019.
bool looksJapanese(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool punctuation = u > 0x3000 && u <= 0x303f; // the ideographic space is a blank
        const bool kana = u >= 0x3040 && u <= 0x30ff;
        const bool kanji = u >= 0x4e00 && u <= 0x9fff;
        const bool fullOrHalfWidth = u >= 0xff00 && u <= 0xffef;
        if (punctuation || kana || kanji || fullOrHalfWidth)
            return true;
    }
    return false;
}

// TextShowMnemonic gives the "&" of a mnemonic no width, matching how the text is drawn with an
// underlined letter instead.
QSize textSize(const QFont &font, const QString &text) { return QFontMetrics(font).size(Qt::TextShowMnemonic, text); }

QString describe(const QString &where, const QString &text, const QString &why)
{
    return QStringLiteral("%1 \"%2\": %3").arg(where, text, why);
}

// Each text that does not fit the room its widget gives it, as the style lays
// the widget out, in the font it is drawn in.
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    // A text is cut when either the width or the height it needs exceeds the room, so "needs 120 x
    // 16, has 110 x 20" is reported.
    auto check = [&cut](const QString &where, const QString &text, const QSize &needed, const QRect &room) {
        if (needed.width() > room.width() || needed.height() > room.height())
            cut.append(describe(where, text,
                                QStringLiteral("needs %1 x %2, has %3 x %4")
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room.width())
                                    .arg(room.height())));
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        QStyle *style = w->style();
        // A FittedLabel counts as not fitting in three cases: a laid-out line is wider than the
        // label, the text ends below the label, or its fitted font has fewer pixels than its own.
        if (auto *label = qobject_cast<FittedLabel *>(w)) {
            // It would rather shrink its font than cut a line: shrinking
            // counts as not fitting too.
            for (const FittedLabel::Line &line : label->lines())
                if (line.width > label->width())
                    cut.append(describe(where, label->text().mid(line.start, line.length),
                                        QStringLiteral("a line %1 wide in %2").arg(line.width).arg(label->width())));
            if (label->textBottom() > label->height())
                cut.append(describe(where, label->text(), QStringLiteral("text below the bottom")));
            const int own = QFontInfo(label->font()).pixelSize();
            const int used = QFontInfo(label->fittedFont()).pixelSize();
            if (used < own)
                cut.append(
                    describe(where, label->text(), QStringLiteral("shrunk from %1 to %2 pixels").arg(own).arg(used)));
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            // Empty labels, such as those showing only a picture, are skipped.
            if (label->text().isEmpty())
                continue;
            // The room is the contents rectangle minus the label's margin on every side.
            const QRect room =
                label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            // A wrapped label always fits its width, so only the height it asks for at its current
            // width is checked against its own height.
            if (label->wordWrap())
                check(where, label->text(), QSize(room.width(), label->heightForWidth(label->width())),
                      QRect(room.topLeft(), QSize(room.width(), label->height())));
            else
                check(where, label->text(), textSize(label->font(), label->text()), room);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            // The option is filled from the button, so subElementRect gives the area the style
            // draws its text in. Radio buttons and check boxes have their own sub-elements; any
            // other kind of button is skipped.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            QStyle::SubElement contents = QStyle::SE_PushButtonContents;
            if (qobject_cast<QRadioButton *>(button))
                contents = QStyle::SE_RadioButtonContents;
            else if (qobject_cast<QCheckBox *>(button))
                contents = QStyle::SE_CheckBoxContents;
            else if (!qobject_cast<QPushButton *>(button))
                continue;
            check(where, button->text(), textSize(button->font(), button->text()),
                  style->subElementRect(contents, &option, button));
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            // The title rectangle comes from the style, and the test fails if it reaches outside
            // the box's own rectangle.
            const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            if (!box->rect().contains(title))
                cut.append(describe(where, box->title(), QStringLiteral("title runs past the frame")));
        }
    }
    if (auto *bar = window->findChild<QMenuBar *>())
        for (QAction *title : bar->actions()) {
            // An empty geometry means the title got no place on the bar at all.
            const QRect place = bar->actionGeometry(title);
            if (place.isEmpty() || !bar->rect().contains(place))
                cut.append(describe(QStringLiteral("menu bar"), title->text(), QStringLiteral("not all on the bar")));
        }
    return cut;
}

// One text of an open window, by a name of the test's own.
QString textOf(QWidget *window, const QString &which)
{
    // "caption" and "first menu" work for every window. On the main window, which names an
    // action's objectName, or "banner". On the About box, "version" picks the version label and
    // anything else the System Info button. The other windows give one fixed text whatever which
    // says.
    if (which == QLatin1String("caption"))
        return window->windowTitle();
    if (which == QLatin1String("first menu"))
        return window->findChild<QMenuBar *>()->actions().constFirst()->text();
    if (auto *main = qobject_cast<MainWindow *>(window))
        return which == QLatin1String("banner") ? main->banner()->text() : main->action(qPrintable(which))->text();
    if (auto *dialog = qobject_cast<LevelDialog *>(window))
        return dialog->option(2)->text();
    // The paragraph's text is trimmed, so surrounding whitespace does not affect the comparison.
    if (auto *rules = qobject_cast<RulesWindow *>(window))
        return rules->paragraph(3)->text().trimmed();
    if (auto *about = qobject_cast<AboutBox *>(window))
        return which == QLatin1String("version") ? about->lblVersion()->text() : about->cmdSysInfo()->text();
    // The language box is the group box that parents the first language button.
    if (auto *controls = qobject_cast<ControlsWindow *>(window))
        return qobject_cast<QGroupBox *>(controls->languageChoice()->button(0)->parentWidget())->title();
    return {};
}

// The launcher's message box as it shows, read and closed.
std::pair<QString, QString> showLauncherMessage()
{
    std::pair<QString, QString> seen;
    // The poll is started before showMessage. While the box is up, each tick looks for a visible
    // QMessageBox, records its caption and text, and clicks OK. Stopping the timer first keeps a
    // later tick from reading again.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                poll.stop();
                seen = {box->windowTitle(), box->text()};
                box->button(QMessageBox::Ok)->click();
                return;
            }
    });
    poll.start();
    QtDesktop desktop;
    desktop.showMessage(sysInfoUnavailableText());
    return seen;
}

} // namespace

// Each test opens its windows through openWindow. The one settings folder serves every test and is
// removed together with the test object.
class TestLanguages : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder;

private slots:
    void initTestCase()
    {
        configureApplication();
        QVERIFY(settingsFolder.isValid());
    }

    // As written, whatever the system speaks: English only when chosen.
    void translationFor_data()
    {
        // An empty expected value means the texts as written, with no translation loaded.
        QTest::addColumn<Language>("choice");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");

        const QStringList japanese{QStringLiteral("ja-JP"), QStringLiteral("ja")};
        const QStringList english{QStringLiteral("en-US"), QStringLiteral("en")};
        // With System, the first Japanese or English entry decides: Japanese gives "ja", English
        // gives "". Other languages are passed over, so German then Japanese gives "ja", while
        // English then Japanese gives "".
        QTest::newRow("as written, Japanese system") << Language::System << japanese << "ja";
        QTest::newRow("as written, English system") << Language::System << english << "";
        QTest::newRow("as written, German system") << Language::System << QStringList{QStringLiteral("de-DE")} << "";
        QTest::newRow("as written, German then Japanese")
            << Language::System << QStringList{QStringLiteral("de-DE"), QStringLiteral("ja-JP")} << "ja";
        QTest::newRow("as written, English then Japanese")
            << Language::System << QStringList{QStringLiteral("en-GB"), QStringLiteral("ja-JP")} << "";
        QTest::newRow("as written, no language known") << Language::System << QStringList{} << "";
        // An explicit choice ignores the system's list. Note that English chosen gives "en", but
        // English taken from the system gives "".
        QTest::newRow("Japanese on an English system") << Language::Japanese << english << "ja";
        QTest::newRow("English on a Japanese system") << Language::English << japanese << "en";
    }

    void translationFor()
    {
        QFETCH(Language, choice);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        // The call is qualified because this slot has the same name.
        QCOMPARE(poyonpa::translationFor(choice, system), expected);
    }

    // A few texts of each window, as the chosen language shows them.
    void texts_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");

        for (Language l : {Language::Japanese, Language::English}) {
            const bool en = l == Language::English;
            // Each row carries both texts, and the lambda keeps the one for the language of the
            // current loop pass. The row name joins the window, the text and the language.
            auto row = [en](const QString &window, const char *which, const char *english, const char *japanese) {
                QTest::newRow(qPrintable(QStringLiteral("%1: %2, %3")
                                             .arg(window, QLatin1String(which),
                                                  en ? QStringLiteral("English") : QStringLiteral("Japanese"))))
                    << (en ? Language::English : Language::Japanese) << window << QString::fromLatin1(which)
                    << QString::fromUtf8(en ? english : japanese);
            };
            row(kWindows[0], "caption", "Poyonpa ’99", "ぽよんぱ’９９");
            row(kWindows[0], "first menu", "&Game", "ゲーム(&F)");
            row(kWindows[0], "onePlayer", "One player (against the &computer)", "１人用（対コンピュータ）(&C)");
            row(kWindows[0], "banner", "wins!", "の勝ち！");
            row(kWindows[1], "caption", "Level", "レベル");
            row(kWindows[1], "strongest level", "You're good!", "おっ、やるな");
            row(kWindows[2], "caption", "Poyonpa Rules", "ぽよんぱの説明");
            row(kWindows[2], "credit", "Made by Poyonpa Workshop (1999)", "作者：ぽよんぱ工房（1999年）");
            row(kWindows[3], "version", "Version 1.00", "ﾊﾞｰｼﾞｮﾝ\u30001.00");
            row(kWindows[3], "System Info", "&System Info...", "ｼｽﾃﾑ情報(&S)...");
            row(kWindows[4], "language box", "Language (from the game's next start)",
                "言語（次にゲームを起動したときから）");
        }
    }

    void texts()
    {
        QFETCH(Language, language);
        QFETCH(QString, window);
        QFETCH(QString, which);
        QFETCH(QString, expected);
        // The language is set before the window is opened, so the window is built in it.
        useLanguage(language);
        const auto w = openWindow(window, settingsFolder.path());
        QCOMPARE(textOf(w.get(), which), expected);
    }

    // The launcher's message box comes from outside the windows' code.
    void launcherMessage_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("Japanese") << Language::Japanese << "ぽよんぱ"
                                  << "現時点ではｼｽﾃﾑ情報を使用できません";
        QTest::newRow("English") << Language::English << "Poyonpa"
                                 << "System Info is not available at the moment.";
    }

    void launcherMessage()
    {
        QFETCH(Language, language);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        useLanguage(language);
        // The caption and the text are compared as one pair, so a mismatch in either fails the
        // row.
        QCOMPARE(showLauncherMessage(), std::make_pair(caption, text));
    }

    // In English not one Japanese text is left over, in any window; only
    // the language choice names Japanese in its own words.
    void englishThroughout_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &name : kWindows)
            QTest::newRow(qPrintable(name)) << name;
    }

    void englishThroughout()
    {
        QFETCH(QString, window);
        useLanguage(Language::English);
        const auto w = openWindow(window, settingsFolder.path());
        QStringList left;
        // The one Japanese text allowed in English is the language choice's own name for Japanese.
        for (const auto &[where, text] : shownTexts(w.get()))
            if (looksJapanese(text) && text != QStringLiteral("日本語"))
                left.append(where + QStringLiteral(": ") + text);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }

    // Every window in each language: each text whole in its widget.
    void textsFit_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("window");
        for (const QString &name : kWindows) {
            QTest::newRow(qPrintable(name + QStringLiteral(", Japanese"))) << Language::Japanese << name;
            QTest::newRow(qPrintable(name + QStringLiteral(", English"))) << Language::English << name;
        }
    }

    void textsFit()
    {
        QFETCH(Language, language);
        QFETCH(QString, window);
        useLanguage(language);
        const auto w = openWindow(window, settingsFolder.path());
        // Waiting until the window is exposed lets layout settle on final sizes before anything is
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList cut = cutTexts(w.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The system's own language, as the environment gives it to a run of
    // its own (tests/CMakeLists.txt): the game's windows as written either
    // way, the controls window in the system's language.
    void systemLanguage()
    {
        const QByteArray system = qgetenv("POYONPA_SYSTEM_LANGUAGE");
        // Without the variable set, the test is skipped.
        if (system.isEmpty())
            QSKIP("run with the system's language set (test_languages_system_*)");
        // Whatever the system language, the main window must show its texts as written. Only the
        // controls window follows the system, in Japanese when the variable is "ja".
        useLanguage(Language::System);
        const auto main = openWindow(kWindows[0], settingsFolder.path());
        QCOMPARE(main->findChild<QMenuBar *>()->actions().constFirst()->text(), QStringLiteral("ゲーム(&F)"));
        QCOMPARE(main->windowTitle(), QStringLiteral("ぽよんぱ’９９"));
        const auto controls = openWindow(kWindows[4], settingsFolder.path());
        QCOMPARE(textOf(controls.get(), QStringLiteral("language box")),
                 system == "ja" ? QStringLiteral("言語（次にゲームを起動したときから）")
                                : QStringLiteral("Language (from the game's next start)"));
    }
};

// QTEST_MAIN creates the QApplication that the windows need and runs every private slot in order.
QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
