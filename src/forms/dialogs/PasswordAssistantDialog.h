#pragma once

#include "ffi/api/types/GeneratorType.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class PasswordAssistantForm;
class PasswordAssistantState;

// The password (or PIN) assistant: the generator form with "Use" and
// "Cancel". Use answers the password current at that moment, nothing before
// the first suggestion. Works signed out too.
class PasswordAssistantDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 320;
    static constexpr int maximumWidth = 640;

    PasswordAssistantDialog(PasswordAssistantState &state, bool pin, QWidget *parent = nullptr);

    PasswordAssistantForm *form() const { return _form; }
    const std::optional<QString> &value() const { return _value; }

    // The remembered generator settings: the application model's, or one
    // for the whole process when no model is above `widget`.
    static PasswordAssistantState &stateFor(const QWidget *widget);

signals:
    void finished(std::optional<QString> value);

public slots:
    void use();
    void cancel();

private:
    static QCoro::Task<std::optional<QString>>
    currentValue(QPointer<PasswordAssistantDialog> dialog);

    PasswordAssistantForm *_form;
    std::optional<QString> _value;
    bool _finished = false;
};

QCoro::Task<std::optional<QString>> openPasswordAssistant(QWidget *parent);
QCoro::Task<std::optional<QString>> openPinAssistant(QWidget *parent);
