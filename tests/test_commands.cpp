// The lines a recording writes for the inputs, and the inputs the runner
// reads back from them: a recording replays only if the two agree exactly.
#include "script/commands.h"

#include <QTest>

using namespace poyonpa;

// Needed so that QTest::addColumn and QFETCH can carry Input as a column type in the data table
// below.
Q_DECLARE_METATYPE(poyonpa::Input)

class TestCommands : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an input with the exact text it must become. Kinds that carry no number, such
    // as restart, vscp and vsman, are given value 0 and are written as a bare word.
    void inputWrittenAndReadBack_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QByteArray>("text");

        using K = Input::Kind;
        QTest::newRow("key down 0") << Input{K::KeyDown, 0} << QByteArray("down 0");
        QTest::newRow("key down 500") << Input{K::KeyDown, 500} << QByteArray("down 500");
        QTest::newRow("key up 0") << Input{K::KeyUp, 0} << QByteArray("up 0");
        QTest::newRow("key up 500") << Input{K::KeyUp, 500} << QByteArray("up 500");
        QTest::newRow("restart") << Input{K::Restart, 0} << QByteArray("restart");
        QTest::newRow("one player") << Input{K::OnePlayer, 0} << QByteArray("vscp");
        QTest::newRow("two players") << Input{K::TwoPlayers, 0} << QByteArray("vsman");
        QTest::newRow("level 0") << Input{K::Level, 0} << QByteArray("level 0");
        QTest::newRow("level 2") << Input{K::Level, 2} << QByteArray("level 2");
        // No option selected and the lowest level are two different OKs.
        QTest::newRow("ok with no level") << Input{K::LevelOk, -1} << QByteArray("ok");
        QTest::newRow("ok 0") << Input{K::LevelOk, 0} << QByteArray("ok 0");
        QTest::newRow("ok 2") << Input{K::LevelOk, 2} << QByteArray("ok 2");
        QTest::newRow("dblclick 0") << Input{K::DoubleClick, 0} << QByteArray("dblclick 0");
        QTest::newRow("dblclick 9") << Input{K::DoubleClick, 9} << QByteArray("dblclick 9");
    }

    void inputWrittenAndReadBack()
    {
        QFETCH(Input, input);
        QFETCH(QByteArray, text);

        // Writing must give the row's text byte for byte.
        QCOMPARE(QByteArray::fromStdString(commandText(input)), text);

        ScriptCommand command;
        std::string error;
        // Reading the same text back must succeed; on failure, readCommand's error text is shown
        // as the test's message.
        QVERIFY2(readCommand(text.toStdString(), command, error), error.c_str());
        // The enums are compared as ints, which QCOMPARE can print. The round trip holds only if
        // the kind and the value both come back unchanged, so "ok" must come back as -1 and "ok 0"
        // as 0.
        QCOMPARE(int(command.kind), int(ScriptCommand::Kind::Input));
        QCOMPARE(int(command.input.kind), int(input.kind));
        QCOMPARE(command.input.value, input.value);
    }
};

QTEST_APPLESS_MAIN(TestCommands)
#include "test_commands.moc"
