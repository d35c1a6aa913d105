// udp_relay LISTEN_PORT TARGET_PORT LOSS DELAY_MS JITTER_MS SEED [BLACKOUT_AT_MS
// BLACKOUT_MS]: a bad link on loopback. Datagrams from the first sender to
// LISTEN_PORT go on to TARGET_PORT, and the answers back, each lost with
// chance LOSS (0 to 1) and held DELAY_MS +- JITTER_MS; every one is lost for
// BLACKOUT_MS from BLACKOUT_AT_MS after the first. Runs until killed; prints
// what it did to the error output every second.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>
#include <random>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7 && argc != 9) {
        std::fprintf(
            stderr,
            "usage: udp_relay LISTEN_PORT TARGET_PORT LOSS DELAY_MS JITTER_MS SEED [BLACKOUT_AT_MS BLACKOUT_MS]\n");
        return 2;
    }
    const qint64 blackoutAt = argc == 9 ? std::atoll(argv[7]) : -1;
    const qint64 blackoutMs = argc == 9 ? std::atoll(argv[8]) : 0;
    QElapsedTimer sinceFirst;
    const quint16 listen = quint16(std::atoi(argv[1]));
    const quint16 target = quint16(std::atoi(argv[2]));
    const double loss = std::atof(argv[3]);
    const int delay = std::atoi(argv[4]);
    const int jitter = std::atoi(argv[5]);
    std::mt19937 rng(unsigned(std::atoi(argv[6])));

    QUdpSocket outside, inside;
    if (!outside.bind(QHostAddress::LocalHost, listen) || !inside.bind(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "udp_relay: cannot bind: %s\n", qPrintable(outside.errorString()));
        return 1;
    }
    QHostAddress client;
    quint16 clientPort = 0;
    long long passed = 0, lost = 0, blackedOut = 0;
    const auto forward = [&](QUdpSocket &via, const QByteArray &data, const QHostAddress &to, quint16 port) {
        const qint64 t = sinceFirst.isValid() ? sinceFirst.elapsed() : 0;
        if (blackoutAt >= 0 && t >= blackoutAt && t < blackoutAt + blackoutMs) {
            ++blackedOut;
            return;
        }
        if (std::uniform_real_distribution<double>(0, 1)(rng) < loss) {
            ++lost;
            return;
        }
        ++passed;
        const int wait = std::max(0, delay + std::uniform_int_distribution<int>(-jitter, jitter)(rng));
        QTimer::singleShot(wait, Qt::PreciseTimer, &app, [&via, data, to, port] { via.writeDatagram(data, to, port); });
    };
    QObject::connect(&outside, &QUdpSocket::readyRead, [&] {
        while (outside.hasPendingDatagrams()) {
            const QNetworkDatagram d = outside.receiveDatagram();
            if (clientPort == 0) {
                sinceFirst.start();
                client = d.senderAddress();
                clientPort = quint16(d.senderPort());
            }
            forward(inside, d.data(), QHostAddress::LocalHost, target);
        }
    });
    QObject::connect(&inside, &QUdpSocket::readyRead, [&] {
        while (inside.hasPendingDatagrams()) {
            const QNetworkDatagram d = inside.receiveDatagram();
            if (clientPort != 0)
                forward(outside, d.data(), client, clientPort);
        }
    });
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::fprintf(stderr, "udp_relay: %lld passed, %lld lost, %lld in the blackout\n", passed, lost, blackedOut);
    });
    report.start(1000);
    return app.exec();
}
