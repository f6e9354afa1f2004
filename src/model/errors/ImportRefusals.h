#pragma once

#include "l10n/AppLocalizations.h"
#include "model/errors/ExceptionMessage.h"

#include <QCoro/QCoroFuture>

#include <exception>
#include <optional>
#include <utility>

// The answer of an import's call to the core library; its refusal worded in
// the person's language (importRefusal). `program` names the other program
// whose export is read, empty for the application's own files.
template <typename T>
QCoro::Task<T> withImportRefusalsWorded(QFuture<T> call, QString program = {}) {
    std::optional<T> answer;
    std::exception_ptr failure;
    try {
        T answered = co_await call;
        answer = std::move(answered);
    } catch (...) {
        failure = importRefusal(std::current_exception(), program, AppLocalizations::current());
    }
    if (!answer)
        std::rethrow_exception(failure);
    co_return std::move(*answer);
}
