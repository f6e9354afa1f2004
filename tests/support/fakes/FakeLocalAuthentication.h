#pragma once

#include "platform/LocalAuthentication.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <deque>
#include <memory>
#include <stdexcept>

// Owner verification with scripted answers. Each prompt takes the next answer
// (refused when none is left). With holdPrompts set, a prompt stays open
// until the test calls answerOpenPrompt().
class FakeLocalAuthentication : public LocalAuthentication {
public:
    bool biometrics = false;
    bool supported = true;
    bool throwing = false;
    bool holdPrompts = false;
    std::deque<bool> answers;
    QStringList prompts; // reasons, in order
    int openPrompts = 0;
    int mostOpenPrompts = 0;

    QCoro::Task<bool> canCheckBiometrics() override { co_return biometrics; }
    QCoro::Task<bool> isDeviceSupported() override { co_return supported; }

    QCoro::Task<bool> authenticate(QString reason) override {
        prompts.append(reason);
        if (throwing)
            throw std::runtime_error("The owner could not be verified: no agent");
        if (!holdPrompts)
            co_return next();
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        _held.push_back(promise);
        mostOpenPrompts = std::max(mostOpenPrompts, ++openPrompts);
        const bool answer = co_await promise->future();
        --openPrompts;
        co_return answer;
    }

    // Answers the oldest open prompt with the next scripted answer.
    void answerOpenPrompt() {
        if (_held.empty())
            return;
        auto promise = _held.front();
        _held.pop_front();
        promise->addResult(next());
        promise->finish();
    }

private:
    bool next() {
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::shared_ptr<QPromise<bool>>> _held;
};
