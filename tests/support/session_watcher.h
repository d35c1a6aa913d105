// A session observer made of two functions, for a test that watches a
// session beside whatever else does (a recording): it watches from its
// making to its end.
#pragma once

#include "session/session.h"

#include <functional>

class SessionWatcher final : public poyonpa::SessionObserver {
public:
    explicit SessionWatcher(poyonpa::Session &session) : session_(session) { session_.addObserver(*this); }
    ~SessionWatcher() override { session_.removeObserver(*this); }
    SessionWatcher(const SessionWatcher &) = delete;
    SessionWatcher &operator=(const SessionWatcher &) = delete;

    std::function<void(long long gameTime, const poyonpa::Input &input)> onInput;
    std::function<void(long long gameTime)> onTick;

private:
    void inputApplied(long long gameTime, const poyonpa::Input &input) override
    {
        if (onInput)
            onInput(gameTime, input);
    }
    void ticked(long long gameTime) override
    {
        if (onTick)
            onTick(gameTime);
    }

    poyonpa::Session &session_;
};
