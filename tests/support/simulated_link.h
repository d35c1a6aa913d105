// Two sides of a network game in one process, on a virtual clock, joined by
// a link that delays, loses, reorders and duplicates datagrams as told. The
// tests and the benchmark play whole games over it in a blink, the same on
// every run for the same seed.
#pragma once

#include "network/confirmed_recording.h"
#include "network/peer.h"
#include "session/trace_line.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace poyonpa::net {

struct LinkConditions {
    int delayMs = 0;      // one way, host to joiner
    int backDelayMs = -1; // joiner to host; -1: the same
    int jitterMs = 0;     // each datagram's delay varies by up to this, either way
    double loss = 0;      // share of datagrams lost
    double reorder = 0;   // share held back 1 to 3 ticks longer, so that later ones overtake
    double duplicate = 0; // share that arrive twice
    int outageAtMs = -1;  // everything sent in [outageAtMs, outageAtMs + outageMs) is lost
    int outageMs = 0;
};

// One side: its session, its protocol, and what it confirmed.
struct SimulatedSide {
    SimulatedSide(bool host, std::string name, std::function<void(const Datagram &, const std::string &)> send,
                  std::string hostAddress, PeerSettings settings)
        : name(std::move(name)), recording(recordingText)
    {
        settings.host = host;
        peer = std::make_unique<Peer>(session, settings, std::move(send), std::move(hostAddress));
        peer->setStartedObserver([this](RollbackGame &) {
            recording.header(peer->settings().gameVersion);
            trace.push_back(traceLine(0, session.match().state(), session.shown()));
        });
        peer->setConfirmedObserver([this](std::int64_t tick, const TickInputs &in, const Session::Snapshot &after) {
            trace.push_back(traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown));
            recording.add(tick, in, after);
        });
    }
    std::string name;
    Session session;
    std::unique_ptr<Peer> peer;
    std::vector<std::string> trace;
    std::ostringstream recordingText;
    ConfirmedRecording recording;
};

class SimulatedLink {
public:
    SimulatedLink(LinkConditions conditions, std::uint32_t seed) : conditions_(conditions), rng_(seed) {}

    // Sends from side `from` (0 host, 1 joiner) at the clock's time.
    void send(int from, const Datagram &d)
    {
        ++sent_[from];
        sentBytes_[from] += static_cast<long long>(d.size);
        const bool outage = conditions_.outageAtMs >= 0 && now_ >= conditions_.outageAtMs &&
                            now_ < conditions_.outageAtMs + conditions_.outageMs;
        if (outage || chance(conditions_.loss))
            return;
        const int copies = chance(conditions_.duplicate) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            int delay = from == 0 || conditions_.backDelayMs < 0 ? conditions_.delayMs : conditions_.backDelayMs;
            if (conditions_.jitterMs > 0)
                delay += std::uniform_int_distribution<int>(-conditions_.jitterMs, conditions_.jitterMs)(rng_);
            if (chance(conditions_.reorder))
                delay += std::uniform_int_distribution<int>(10, 30)(rng_);
            in_flight_.push({now_ + std::max(delay, 0), seq_++, 1 - from,
                             std::vector<std::uint8_t>(d.bytes.begin(), d.bytes.begin() + static_cast<long>(d.size))});
        }
    }
    // Hands over every datagram due by now to `deliver(to, bytes)`.
    template <typename Deliver>
    void deliverDue(Deliver deliver)
    {
        while (!in_flight_.empty() && in_flight_.top().at <= now_) {
            const InFlight d = in_flight_.top();
            in_flight_.pop();
            deliver(d.to, d.bytes);
        }
    }
    std::int64_t now() const { return now_; }
    void advanceClock(std::int64_t ms) { now_ += ms; }
    long long sent(int side) const { return sent_[side]; }
    long long sentBytes(int side) const { return sentBytes_[side]; }

private:
    bool chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    struct InFlight {
        std::int64_t at;
        std::uint64_t seq;
        int to;
        std::vector<std::uint8_t> bytes;
        bool operator>(const InFlight &o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    LinkConditions conditions_;
    std::mt19937 rng_;
    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    long long sent_[2]{}, sentBytes_[2]{};
    std::priority_queue<InFlight, std::vector<InFlight>, std::greater<>> in_flight_;
};

} // namespace poyonpa::net
