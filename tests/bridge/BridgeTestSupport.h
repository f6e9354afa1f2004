#pragma once

// Small helpers of the bridge tests: replies in the core library's format,
// and futures settled on the event loop without blocking it.

#include "ffi/CoreLibError.h"
#include "ffi/CoreLibPanic.h"
#include "ffi/codec/WireError.h"
#include "ffi/codec/WireWriter.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace bridgetest {

inline QByteArray reply(uint8_t action, const std::function<void(WireWriter &)> &payload = {}) {
    WireWriter writer;
    writer.writeU8(action);
    if (payload)
        payload(writer);
    return writer.takeOwned();
}
inline QByteArray textReply(uint8_t action, const QString &text) {
    return reply(action, [&](WireWriter &w) { w.writeText(text); });
}

// The kind of a failure and its message, for comparing in tables.
struct Failure {
    QString kind;
    QString message;
};

inline Failure describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CoreLibError &e) {
        return {QStringLiteral("CoreLibError"), e.message()};
    } catch (const CoreLibPanic &e) {
        return {QStringLiteral("CoreLibPanic"), e.message()};
    } catch (const WireError &e) {
        return {QStringLiteral("WireError"), QString::fromUtf8(e.what())};
    } catch (const std::exception &e) {
        return {QStringLiteral("exception"), QString::fromUtf8(e.what())};
    } catch (...) {
        return {QStringLiteral("unknown"), {}};
    }
}

template <typename T> struct Outcome {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
};

template <typename T> QCoro::Task<> settleInto(QFuture<T> future, std::shared_ptr<Outcome<T>> out) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await future;
            out->value = true;
        } else {
            T value = co_await future;
            out->value = std::move(value);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Follows a future on the event loop; wait for ->done with QTRY_VERIFY.
template <typename T> std::shared_ptr<Outcome<T>> settle(QFuture<T> future) {
    auto out = std::make_shared<Outcome<T>>();
    // The task may go: its coroutine runs on until the future settles.
    auto task = settleInto(std::move(future), out);
    return out;
}

} // namespace bridgetest
