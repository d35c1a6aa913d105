// Ten million ticks of random but well-formed play through the runner: keys,
// restarts, modes, levels and double clicks, chosen by a seeded generator.
// Nothing the rules cannot produce may show up, the same seed must end in
// the same state, and the runner's memory is printed for a look.
#include "resident_memory.h"
#include "script/script_runner.h"

#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

using namespace poyonpa;

namespace {

constexpr std::uint64_t kSeed = 20261213;
constexpr std::uint64_t kTicks = 10'000'000;

// One script line of play. Keys are mostly the eight that push, now and
// then any code; a finished match is soon restarted in some mode.
class PlayGenerator {
public:
    explicit PlayGenerator(std::uint64_t seed) : rng_(seed) {}

    std::string next(const Match &match)
    {
        static constexpr int kPushKeys[] = {vk::Left, vk::Up, vk::Right, vk::Down, vk::A, vk::D, vk::S, vk::W};
        const int roll = pick(1000);
        if (match.gameOver == 1 && roll < 40) {
            static constexpr const char *kNewMatch[] = {"restart", "vscp", "vsman"};
            return kNewMatch[pick(3)];
        }
        if (roll < 600)
            return roll < 450 ? "tick" : "tick " + std::to_string(1 + pick(16));
        if (roll < 960) {
            const int code = roll < 940 ? kPushKeys[pick(8)] : pick(kKeyCodeMax + 1);
            return (pick(2) ? "down " : "up ") + std::to_string(code);
        }
        if (roll < 975)
            return "level " + std::to_string(pick(3));
        if (roll < 990)
            return "dblclick " + std::to_string(pick(4) == 0 ? pick(kSlotCount) : 2);
        static constexpr const char *kCommands[] = {"restart", "vscp", "vsman"};
        return kCommands[pick(3)];
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    std::mt19937_64 rng_;
};

// The first body value that well-formed play can never give, or empty.
QString impossibleState(const Match &m)
{
    for (std::size_t b = 0; b < 2; ++b) {
        const double values[] = {m.x[b], m.y[b], m.vx[b], m.vy[b], m.power[b]};
        for (double v : values)
            if (!std::isfinite(v))
                return QStringLiteral("body %1 has a value of %2").arg(b).arg(v);
        if (m.power[b] > m.fullPower)
            return QStringLiteral("body %1 has power %2 over the full %3").arg(b).arg(m.power[b]).arg(m.fullPower);
    }
    return {};
}

struct SoakRun {
    std::string finalState;
    std::uint64_t stateDigest = 0; // of the state every 65536 ticks
    std::uint64_t lines = 0;
    std::uint64_t matchesEnded = 0;
    QString fault;
    long kbAtStart = -1, kbAtTenth = -1, kbAtEnd = -1;
    double seconds = 0;
};

SoakRun soak(std::uint64_t seed, std::uint64_t ticks)
{
    SoakRun run;
    std::ostringstream out;
    ScriptRunner runner(out, true);
    PlayGenerator play(seed);
    std::string error;
    std::uint64_t nextSample = 0;
    double lastGameover = 0;
    run.kbAtStart = testing::residentKb();
    QElapsedTimer clock;
    clock.start();
    while (runner.ticks() < ticks) {
        const std::string line = play.next(runner.match());
        ++run.lines;
        if (!runner.runLine(line, error)) {
            run.fault = QStringLiteral("line %1 \"%2\" refused: %3")
                            .arg(run.lines)
                            .arg(QString::fromStdString(line), QString::fromStdString(error));
            return run;
        }
        if (const QString bad = impossibleState(runner.match()); !bad.isEmpty()) {
            run.fault = QStringLiteral("after line %1 \"%2\", tick %3: %4")
                            .arg(run.lines)
                            .arg(QString::fromStdString(line))
                            .arg(runner.ticks())
                            .arg(bad);
            return run;
        }
        run.matchesEnded += lastGameover == 0 && runner.match().gameOver == 1;
        lastGameover = runner.match().gameOver;
        if (runner.ticks() >= nextSample) {
            for (char c : runner.traceLine())
                run.stateDigest = (run.stateDigest ^ static_cast<unsigned char>(c)) * 1099511628211u;
            nextSample += 65536;
        }
        if (run.kbAtTenth < 0 && runner.ticks() >= ticks / 10)
            run.kbAtTenth = testing::residentKb();
    }
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.kbAtEnd = testing::residentKb();
    run.finalState = runner.traceLine();
    return run;
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void randomPlayStaysSoundAndRepeats();
};

void TestSoak::randomPlayStaysSoundAndRepeats()
{
    const SoakRun first = soak(kSeed, kTicks);
    QVERIFY2(first.fault.isEmpty(), qPrintable(first.fault));
    qInfo("seed %llu: %llu ticks, %llu lines, %llu matches ended, %.2f s (%.0f ns a tick)",
          static_cast<unsigned long long>(kSeed), static_cast<unsigned long long>(kTicks),
          static_cast<unsigned long long>(first.lines), static_cast<unsigned long long>(first.matchesEnded),
          first.seconds, first.seconds * 1e9 / double(kTicks));
    qInfo("resident memory: %ld kB at the start, %ld kB after a tenth, %ld kB at the end", first.kbAtStart,
          first.kbAtTenth, first.kbAtEnd);
    // Play that never ends a match would soak only the walls.
    QVERIFY2(first.matchesEnded > 100, qPrintable(QString::number(first.matchesEnded)));

    const SoakRun second = soak(kSeed, kTicks);
    QVERIFY2(second.fault.isEmpty(), qPrintable(second.fault));
    QCOMPARE(second.lines, first.lines);
    QCOMPARE(second.stateDigest, first.stateDigest);
    QCOMPARE(QString::fromStdString(second.finalState), QString::fromStdString(first.finalState));
}

QTEST_GUILESS_MAIN(TestSoak)
#include "test_soak.moc"
