#include "rules_fingerprint.h"

#include "session/session.h"

namespace poyonpa::net {

std::uint64_t rulesFingerprint()
{
    Session s;
    s.startUp();
    const auto run = [&s](int ticks) {
        for (int k = 0; k < ticks; ++k)
            s.tick();
    };
    // The computer at its top level, then two players into walls and into
    // each other until a match ends: thrust, steering, bounces, collisions,
    // the result and its faces.
    s.apply({Input::Kind::OnePlayer, 0});
    s.apply({Input::Kind::Level, 2});
    s.apply({Input::Kind::KeyDown, vk::Left});
    run(300);
    s.apply({Input::Kind::KeyUp, vk::Left});
    s.apply({Input::Kind::TwoPlayers, 0});
    for (int code : {vk::S, vk::D, vk::Up, vk::Left})
        s.apply({Input::Kind::KeyDown, code});
    run(700);
    return stateDigest(s.match().state());
}

} // namespace poyonpa::net
