#pragma once

#include "forms/FormWidgetState.h"

#include <memory>

// A form whose submission yields a record of type T. A concrete form builds
// its cells in its constructor and supplies getFormDataType.
template <typename T> class FormWidget : public FormWidgetState {
public:
    // Receives the record; its answer is the answer of submit (none counts as false).
    using SubmitHandler = std::function<QCoro::Task<std::optional<bool>>(T record)>;

    FormWidget(Options options, std::optional<T> initialValue, SubmitHandler onSubmit,
               QWidget *parent = nullptr)
        : FormWidgetState(std::move(options), parent), _initialValue(std::move(initialValue)),
          _onSubmit(std::make_shared<SubmitHandler>(std::move(onSubmit))) {}

    const std::optional<T> &initialValue() const { return _initialValue; }

protected:
    virtual QCoro::Task<T> getFormDataType(FormData data) = 0;

    QCoro::Task<std::optional<bool>> submitRecord(FormData data) override {
        // The owner's handler is held by this task: the form may go first.
        std::shared_ptr<SubmitHandler> handler = _onSubmit;
        T record = co_await getFormDataType(std::move(data));
        if (!*handler)
            co_return std::nullopt;
        std::optional<bool> answer = co_await (*handler)(std::move(record));
        co_return answer;
    }

private:
    std::optional<T> _initialValue;
    std::shared_ptr<SubmitHandler> _onSubmit;
};
