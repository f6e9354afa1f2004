/*
 * Each text becomes a numbered request to the core, and a result reaches the callback only while
 * its number is still the newest. measure() raises the shared counter _requests, and the coroutine
 * compares its own number with it after the wait.
 */
#include "forms/StrengthMeasurer.h"

#include "forms/BackgroundFailure.h"
#include "model/CoreCalls.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QPointer>

StrengthMeasurer::StrengthMeasurer(std::function<void(const GeneratedPassword &)> onMeasured,
                                   QObject *parent)
    : QObject(parent), _onMeasured(std::move(onMeasured)) {}

void StrengthMeasurer::measure(const QString &text) {
    // Counted before the empty check, so clearing the text also outdates a pending request: with
    // number 4 still out, empty text makes the counter 5 and answer 4 is dropped.
    const quint64 number = ++_requests;
    if (text.isEmpty()) {
        if (_onMeasured)
            _onMeasured(GeneratedPassword{QString(), 0});
        return;
    }
    // Everything is passed as a parameter, not captured: the coroutine frame keeps its parameters,
    // while the temporary lambda is gone once this statement ends.
    [](QPointer<StrengthMeasurer> self, QString password, quint64 number) -> QCoro::Task<void> {
        std::optional<GeneratedPassword> measured;
        try {
            QFuture<GeneratedPassword> reply = CoreCalls::instance().measureEntropy(password);
            GeneratedPassword answer = co_await reply;
            measured = std::move(answer);
        } catch (...) {
            BackgroundFailure::report(QStringLiteral("password strength"),
                                      std::current_exception());
        }
        if (!measured || !self || number != self->_requests)
            co_return;
        // The answer is for exactly this text, whatever the core echoes.
        measured->password = password;
        if (self->_onMeasured)
            self->_onMeasured(*measured);
    }(this, text, number);
}
