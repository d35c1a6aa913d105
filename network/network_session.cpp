/*
 * Runs one side of a network game over a transport, which calls back with datagrams, lookup
 * answers and wake-ups. STUN answers go to the host's reach and all other datagrams to the game.
 * start() tells Waiting, begins the host's reach or the joiner's lookup, then starts the frame
 * grid. Each wake runs the frames due, taking arrivals before each frame and checking the reach,
 * the host's wait and the silence after it, then sets the next wake. The game's events become
 * session events. Every end, the game's or the session's own, goes through end(), which runs once,
 * finishes the recording and writes any out-of-step report.
 */
#include "network_session.h"

#include "game_info.h"
#include "host_reach.h"
#include "internet/port_mapper.h"
#include "internet/stun_message.h"
#include "match/steering.h"
#include "rules_fingerprint.h"

#include <algorithm>
#include <random>
#include <system_error>

namespace poyonpa::net {

namespace {

std::uint64_t systemRandom()
{
    // The system's own source: a stranger must not guess the secret.
    std::random_device device;
    // The first draw fills the upper 32 bits and the second is OR'd into the lower.
    return std::uint64_t(device()) << 32 | device();
}

PeerSettings peerSettings(const SessionOptions &options, const std::function<std::uint64_t()> &random)
{
    PeerSettings settings;
    settings.host = options.host;
    settings.inputDelay = options.inputDelay;
    settings.window = options.window;
    settings.gameVersion = kGameVersion;
    settings.rules = rulesFingerprint();
    // The nonce keeps the low 32 bits of one draw; the secret takes a whole draw of its own.
    settings.nonce = static_cast<std::uint32_t>(random());
    settings.secret = random();
    return settings;
}

// A silence as a player reads it: in whole seconds, rounded.
std::int64_t wholeSeconds(std::int64_t ms) { return (ms + 500) / 1000; }

// Whether a name is already an address the transports can send to.
bool isNumber(const std::string &host)
{
    // Any colon counts as an IPv6 address; otherwise only a dotted IPv4 counts, and anything else
    // is a name to be looked up.
    if (host.find(':') != std::string::npos)
        return true;
    return internet::parseIpv4(host).has_value();
}

} // namespace

// Members are built in declaration order: options_ and random_ come before game_, so peerSettings
// can read the options and draw the secret here. Empty routers or random fall back to the home
// routers and the system source.
NetworkSession::NetworkSession(Session &session, Transport &transport, SessionOptions options, Routers routers,
                               std::function<std::uint64_t()> secureRandom)
    : transport_(transport), options_(std::move(options)),
      routers_(routers ? std::move(routers) : Routers(internet::PortMapper::homeRouters)),
      random_(secureRandom ? std::move(secureRandom) : systemRandom),
      game_(session, peerSettings(options_, random_), [this](const Datagram &d, const std::string &to) {
          // Only the first `size` bytes of the datagram's buffer go out.
          transport_.send(std::span<const std::uint8_t>(d.bytes.data(), d.size), to);
      })
{
    transport_.setUser(this);
    // Interrupted is told as at least one second: a 300 ms silence rounds to 0 and is told as 1.
    // Resumed sets the count back to 0, which stops afterFrame telling longer silences.
    game_.setEvents([this](const NetworkEvent &event) {
        SessionEvent told;
        switch (event.kind) {
        case NetworkEvent::Kind::Waiting: return; // told by start()
        case NetworkEvent::Kind::Joined: told.kind = SessionEvent::Kind::Joined; break;
        case NetworkEvent::Kind::Interrupted:
            told.kind = SessionEvent::Kind::Interrupted;
            interruptedSeconds_ = std::max<std::int64_t>(1, wholeSeconds(event.silenceMs));
            told.seconds = interruptedSeconds_;
            break;
        case NetworkEvent::Kind::Resumed:
            told.kind = SessionEvent::Kind::Resumed;
            told.silenceMs = event.silenceMs;
            told.seconds = wholeSeconds(event.silenceMs);
            interruptedSeconds_ = 0;
            break;
        case NetworkEvent::Kind::Ended: {
            SessionEnd e;
            // An end the session chose itself replaces the peer's.
            e.how = ownEnd_ ? *ownEnd_ : event.end;
            end(std::move(e));
            return;
        }
        }
        tell(std::move(told));
    });
}

NetworkSession::~NetworkSession()
{
    transport_.setUser(nullptr);
    transport_.stopWaking();
    // The forward is taken back while the socket is still open.
    reach_.reset();
}

NetworkSession::RecordingProblem NetworkSession::recordTo(const std::filesystem::path &path, bool overwrite)
{
    std::error_code error;
    // With an error code, exists() does not throw; a failed check counts as no file, and the open
    // goes ahead.
    if (!overwrite && std::filesystem::exists(path, error))
        return RecordingProblem::Exists;
    // Reached only with overwrite or no file; any existing content is cut away.
    recordFile_.open(path, std::ios::binary | std::ios::trunc);
    if (!recordFile_)
        return RecordingProblem::CannotWrite;
    game_.recordTo(recordFile_);
    return RecordingProblem::None;
}

void NetworkSession::start()
{
    started_ = true;
    // The host's wait limit and the frame grid both count from this moment.
    startedAt_ = transport_.nowMs();
    SessionEvent waiting;
    waiting.kind = SessionEvent::Kind::Waiting;
    if (options_.host) {
        // Every host hears who can reach it, at once when nothing is asked.
        HostReach::Options reach;
        reach.port = transport_.localPort();
        reach.localAddress = transport_.outgoingIpv4();
        reach.stunAsked = options_.stun.has_value();
        // Each transaction byte is the low byte of its own draw.
        for (std::uint8_t &b : reach.transaction)
            b = static_cast<std::uint8_t>(random_());
        // A build without the routers' libraries asks none, and hears none.
        std::unique_ptr<internet::PortMapper> mapper;
        if (options_.askRouter)
            mapper = internet::PortMapper::start(routers_(), reach.port);
        reach_ = std::make_unique<HostReach>(
            reach, std::move(mapper),
            [this](std::span<const std::uint8_t> bytes, const std::string &to) { transport_.send(bytes, to); },
            startedAt_);
        if (options_.stun)
            transport_.lookUp(*options_.stun);
    } else {
        // A numeric host is greeted at once, formatted by addressText. A name is shown as given,
        // with lookingUp set, and its address is told later by lookedUp().
        hostKnown_ = isNumber(options_.join.host);
        waiting.address = hostKnown_ ? addressText(options_.join) : options_.join.host;
        waiting.lookingUp = !hostKnown_;
        if (hostKnown_)
            game_.peer().setHostAddress(waiting.address);
        else
            transport_.lookUp(options_.join);
    }
    // Waiting is told before any frame can run, so it is always the first event.
    tell(std::move(waiting));
    grid_.start(startedAt_);
    game_.begin();
    waitForNextFrame();
}

void NetworkSession::lookedUp(const LookupAnswer &answer)
{
    // Answers arriving after the end are dropped.
    if (ended_)
        return;
    if (options_.host) {
        // Only the answer to this host's own STUN question counts.
        if (!reach_ || !options_.stun || answer.asked != *options_.stun)
            return;
        // The server is asked where it sees an IPv4 socket: a server of
        // IPv6 alone is none.
        std::optional<std::string> server = answer.address;
        AddressProblem problem;
        // An address that does not parse and one whose host is not IPv4 both become no server.
        const std::optional<HostAndPort> at = server ? parseHostAndPort(*server, problem, 0) : std::nullopt;
        if (!at || !internet::parseIpv4(at->host))
            server.reset();
        reach_->stunServerAt(server, transport_.nowMs());
        return;
    }
    // A joiner takes only the first answer for its own host; later answers and answers to other
    // questions are ignored.
    if (hostKnown_ || answer.asked != options_.join)
        return;
    if (!answer.address) {
        // The system's detail is kept for the end event.
        endBeforePlay(EndReason::HostNotFound, answer.detail);
        return;
    }
    hostKnown_ = true;
    game_.peer().setHostAddress(*answer.address);
    SessionEvent found;
    found.kind = SessionEvent::Kind::Waiting;
    found.address = *answer.address;
    tell(std::move(found));
}

void NetworkSession::arrived(std::span<const std::uint8_t> bytes, const std::string &from)
{
    // The game's own datagrams never look like STUN: their first byte is
    // one STUN never begins with.
    if (internet::looksLikeStun(bytes)) {
        if (reach_)
            reach_->stunAnswer(bytes, from, transport_.nowMs());
        return;
    }
    game_.receive(bytes, from, transport_.nowMs());
}

void NetworkSession::woken() { runDueFrames(); }

void NetworkSession::runDueFrames()
{
    if (ended_)
        return;
    // A late wake runs every frame due in turn, each with the peer's current frame shift.
    // takeArrivals may end the session, hence the check inside the loop.
    while (!ended_ && grid_.takeDue(transport_.nowMs(), game_.peer().frameShiftMs())) {
        // What came before the frame counts in it, as it would on time.
        transport_.takeArrivals();
        if (ended_)
            break;
        if (listener_)
            listener_->beforeFrame();
        game_.frame(transport_.nowMs());
        afterFrame();
    }
    // framed() comes once per wake, after all frames due, even when the session ended during them.
    if (listener_)
        listener_->framed();
    if (!ended_)
        waitForNextFrame();
}

void NetworkSession::afterFrame()
{
    if (ended_)
        return;
    const std::int64_t now = transport_.nowMs();
    if (reach_) {
        reach_->advance(now);
        if (std::optional<internet::Verdict> verdict = reach_->takeVerdict()) {
            SessionEvent judged;
            judged.kind = SessionEvent::Kind::Verdict;
            judged.verdict = std::move(verdict);
            tell(std::move(judged));
        }
    }
    const Peer &peer = game_.peer();
    // Only a waiting host with a limit gives up: with waitAtMostMs 60000, the first frame at least
    // 60 s after start() ends the game with NoPlayer.
    if (peer.state() == PeerState::Waiting && options_.host && options_.waitAtMostMs > 0 &&
        now - startedAt_ >= options_.waitAtMostMs) {
        endBeforePlay(EndReason::NoPlayer);
        return;
    }
    // While interrupted, a new Interrupted is told whenever the rounded seconds grow: 1 at first,
    // then 2 once the silence reaches 1500 ms.
    if (interruptedSeconds_ > 0 && peer.interrupted()) {
        const std::int64_t seconds = wholeSeconds(peer.silenceMs());
        if (seconds > interruptedSeconds_) {
            interruptedSeconds_ = seconds;
            SessionEvent longer;
            longer.kind = SessionEvent::Kind::Interrupted;
            longer.seconds = seconds;
            tell(std::move(longer));
        }
    }
}

void NetworkSession::waitForNextFrame() { transport_.wakeAt(grid_.nextDueMs(game_.peer().frameShiftMs())); }

void NetworkSession::quit()
{
    if (ended_)
        return;
    game_.quit();
    // Before start(), no wake runs frames, so one frame is run by hand to carry the quit to the
    // end.
    if (!started_) {
        // Nothing runs frames yet: the end comes now.
        game_.frame(transport_.nowMs());
    }
}

bool NetworkSession::playerInput(const Input &input)
{
    switch (input.kind) {
    case Input::Kind::KeyDown:
    case Input::Kind::KeyUp:
        // Keys with no steering are taken (true) but change nothing.
        if (const std::optional<Steering> steering = steeringOf(input.value))
            game_.steer(*steering, input.kind == Input::Kind::KeyDown);
        return true;
    case Input::Kind::Restart: game_.pressRestart(); return true;
    case Input::Kind::OnePlayer:
    case Input::Kind::TwoPlayers:
    case Input::Kind::LevelOk:
    case Input::Kind::Level:
    case Input::Kind::DoubleClick: return false;
    }
    // Reached only for a kind not listed above.
    return false;
}

void NetworkSession::endBeforePlay(EndReason reason, std::string lookupDetail)
{
    PeerEnd how;
    how.reason = reason;
    // Only HostNotFound keeps the address tried.
    if (reason == EndReason::HostNotFound)
        how.triedAddress = options_.join.host;
    // ownEnd_ is set before the frame, so the Ended event that frame brings is told with this end
    // instead of the peer's.
    ownEnd_ = how;
    lookupDetail_ = std::move(lookupDetail);
    game_.quit();
    game_.frame(transport_.nowMs());
}

void NetworkSession::end(SessionEnd e)
{
    // Runs once; any later call does nothing.
    if (ended_)
        return;
    ended_ = true;
    e.lookupDetail = lookupDetail_;
    transport_.stopWaking();
    // The forward goes with the game.
    reach_.reset();
    // The recording is finished and flushed before the Ended event; a stream left in a failed
    // state sets recordingFailed.
    if (recordFile_.is_open()) {
        game_.finishRecording();
        recordFile_.flush();
        e.recordingFailed = !recordFile_;
    }
    if (e.how.reason == EndReason::OutOfStep && !options_.reportFolder.empty())
        writeReport(e);
    SessionEvent ended;
    ended.kind = SessionEvent::Kind::Ended;
    ended.end = std::move(e);
    tell(std::move(ended));
}

void NetworkSession::writeReport(SessionEnd &e)
{
    // The path is set even if writing fails, so the end still names where the report was meant to
    // go.
    e.reportPath = options_.reportFolder / game_.outOfStepReportName();
    std::error_code error;
    // A directory error is kept, but the open is still tried.
    std::filesystem::create_directories(options_.reportFolder, error);
    std::ofstream file(e.reportPath, std::ios::binary | std::ios::trunc);
    if (!file) {
        // The directory's error is given as the reason when there is one, otherwise errno from the
        // failed open.
        e.reportProblem = error ? error.message() : std::generic_category().message(errno);
        return;
    }
    file << game_.outOfStepReport();
    file.flush();
    e.reportWritten = bool(file);
    if (!e.reportWritten)
        e.reportProblem = std::generic_category().message(errno);
}

void NetworkSession::tell(SessionEvent event)
{
    if (listener_)
        listener_->happened(event);
}

SessionFigures NetworkSession::figures() const
{
    SessionFigures f;
    const Peer &peer = game_.peer();
    f.roundTripMs = peer.roundTripMs();
    f.counters = peer.counters();
    // Before the peer has a game, tick and ticksAhead stay 0.
    if (const RollbackGame *game = peer.game()) {
        f.tick = game->tick();
        // Tick 120 with 117 of the other side's inputs held gives 3.
        f.ticksAhead = game->tick() - game->remoteInputsHeld();
    }
    return f;
}

} // namespace poyonpa::net
