#include "forms/FormNavigation.h"

#include "controls/ControlCatalogue.h"
#include "forms/FormActions.h"
#include "l10n/AppLocalizations.h"

#include <QPushButton>
#include <QVBoxLayout>

FormNavigation::FormNavigation(Options options, QWidget *parent) : QWidget(parent) {
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *next = new QPushButton(options.nextLabel.value_or(messages.next()));
    next->setObjectName(QStringLiteral("form-submit"));
    next->setDefault(true);
    _next = next;
    // The step's own work runs on its own; the row does not wait for it.
    connect(next, &QPushButton::clicked, this, [this] {
        if (_onNext)
            _onNext();
    });
    setOnNext(std::move(options.onNext));
    _actions = new FormActions(next, nullptr);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_actions);
}

void FormNavigation::setOnNext(std::function<void()> onNext) {
    _onNext = std::move(onNext);
    _next->setEnabled(bool(_onNext));
}
