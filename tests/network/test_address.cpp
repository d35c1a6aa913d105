// Addresses as players write them: what is taken, what is refused and why,
// and that what is printed reads back as the same address.
#include "network/address.h"

#include <QTest>

using namespace poyonpa::net;

class TestAddress : public QObject {
    Q_OBJECT

private slots:
    void writtenAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // problem holds an AddressProblem kind as an int; a refused row leaves host, port and
        // printed empty or zero, and those columns are never checked for it.
        QTest::addColumn<int>("problem"); // -1: taken
        QTest::addColumn<QString>("printed");
        const int taken = -1;
        // Without a port the address gets kDefaultPort, and each printed form spells out its port,
        // which is 47099 in these rows.
        QTest::newRow("IPv4") << "192.0.2.7"
                              << "192.0.2.7" << int(kDefaultPort) << taken << "192.0.2.7:47099";
        QTest::newRow("IPv4 and port") << "192.0.2.7:50000"
                                       << "192.0.2.7" << 50000 << taken << "192.0.2.7:50000";
        QTest::newRow("name, spaces around") << "  example.org:1 "
                                             << "example.org" << 1 << taken << "example.org:1";
        // An IPv6 address without brackets is taken whole as the host with the default port, and
        // printing wraps it in brackets so that the port after it can be read.
        QTest::newRow("IPv6 alone") << "2001:db8::7"
                                    << "2001:db8::7" << int(kDefaultPort) << taken << "[2001:db8::7]:47099";
        QTest::newRow("IPv6 in brackets") << "[::1]"
                                          << "::1" << int(kDefaultPort) << taken << "[::1]:47099";
        QTest::newRow("IPv6 and port") << "[::1]:65535"
                                       << "::1" << 65535 << taken << "[::1]:65535";
        QTest::newRow("empty") << ""
                               << "" << 0 << int(AddressProblem::Kind::NoAddress) << "";
        QTest::newRow("port alone") << ":47099"
                                    << "" << 0 << int(AddressProblem::Kind::NoAddress) << "";
        QTest::newRow("port 0") << "192.0.2.7:0"
                                << "" << 0 << int(AddressProblem::Kind::NotAPort) << "";
        QTest::newRow("port too large") << "192.0.2.7:65536"
                                        << "" << 0 << int(AddressProblem::Kind::NotAPort) << "";
        // Leading zeros that stretch the port to many digits are refused, even though the number
        // they spell is in range.
        QTest::newRow("port of many digits") << "192.0.2.7:0000000000047099"
                                             << "" << 0 << int(AddressProblem::Kind::NotAPort) << "";
        // A leading plus sign is refused, so only bare digits count as a port.
        QTest::newRow("port with a sign") << "192.0.2.7:+80"
                                          << "" << 0 << int(AddressProblem::Kind::NotAPort) << "";
        QTest::newRow("no port after the colon") << "192.0.2.7:"
                                                 << "" << 0 << int(AddressProblem::Kind::NotAPort) << "";
        QTest::newRow("unclosed bracket") << "[::1:47099"
                                          << "" << 0 << int(AddressProblem::Kind::NoClosingBracket) << "";
        QTest::newRow("words after the bracket") << "[::1]x"
                                                 << "" << 0 << int(AddressProblem::Kind::NotAnAddress) << "";
    }
    void writtenAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, problem);
        QFETCH(QString, printed);
        AddressProblem why;
        const std::optional<HostAndPort> read = parseHostAndPort(text.toStdString(), why);
        // problem < 0 marks a row that is taken, so the read must succeed for exactly those rows.
        QCOMPARE(read.has_value(), problem < 0);
        if (!read) {
            QCOMPARE(int(why.kind), problem);
            // The player's own words come back to be shown.
            if (why.kind != AddressProblem::Kind::NoAddress && why.kind != AddressProblem::Kind::NotAPort)
                QCOMPARE(QString::fromStdString(why.text), text);
            return;
        }
        QCOMPARE(QString::fromStdString(read->host), host);
        QCOMPARE(int(read->port), port);
        QCOMPARE(QString::fromStdString(addressText(*read)), printed);
        // What is printed reads back as the same address.
        QCOMPARE(parseHostAndPort(addressText(*read), why), read);
    }
};

// QTEST_APPLESS_MAIN runs the slots without any application object, since parsing and printing
// addresses need none.
QTEST_APPLESS_MAIN(TestAddress)
#include "test_address.moc"
