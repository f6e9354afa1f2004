/*
 * Builds a trailing row with cancel and submit buttons, using the catalogue's labels where none
 * are given. The returned layout has no parent: the caller must install it, which also gives the
 * buttons their parent.
 */
#include "dialogs/CancelOkRow.h"

#include "controls/FixedOutlinedButton.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *cancelOkRow(const AppLocalizations &messages, QObject *receiver,
                         std::function<void()> cancel, std::function<void()> submit,
                         std::optional<QString> submitLabel,
                         std::optional<QString> cancelLabel) {
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancelButton = new FixedOutlinedButton(cancelLabel.value_or(messages.cancel()),
                                                 std::move(cancel));
    cancelButton->setObjectName(QStringLiteral("dialog-cancel"));
    auto *ok = new QPushButton(submitLabel.value_or(messages.ok()));
    ok->setObjectName(QStringLiteral("dialog-submit"));
    ok->setDefault(true);
    // The receiver is the connection's context, so submit is no longer called once it is
    // destroyed. `submit` must not be empty, since it is called unchecked.
    QObject::connect(ok, &QPushButton::clicked, receiver,
                     [submit = std::move(submit)] { submit(); });
    actions->addWidget(cancelButton);
    actions->addSpacing(16);
    actions->addWidget(ok);
    return actions;
}
