/*
 * Fills a read-only cell with a generated passphrase and puts each accepted one into the form. The
 * first show posts one generation, and the refresh button starts further ones through the same
 * newDicewarePassphrase(). The result goes to the form's field, whose signals set the label's
 * text, and then to the onGenerated callback. _started limits the automatic run to one, and
 * _requests lets a reply notice that a newer request has overtaken it.
 */
#include "forms/DicewareFormCell.h"

#include "colors/TextStyles.h"
#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "forms/BackgroundFailure.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {
FormCell::Options cellOptions(const DicewareFormCell::DiceOptions &d) {
    FormCell::Options o;
    o.name = QStringLiteral("passphrase");
    o.formKey = d.formKey;
    o.cellDecoration = d.cellDecoration;
    o.cellDecoration.first = true;
    o.label = d.label;
    o.readOnly = true;
    o.hideCopyButton = true;
    o.readOnlyPopupMenuItems = d.readOnlyPopupMenuItems;
    o.key = QStringLiteral("passphrase-cell");
    o.fieldBuilder = [](FormCell *) -> QWidget * {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("password-input"));
        // QLabel otherwise guesses the format from the text, and a value that looks like markup
        // would be drawn as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(TextStyles::textFieldStyle(true));
        label->setWordWrap(true);
        return label;
    };
    o.trailingBuilder = [](FormCell *cell, QWidget *) -> QWidget * {
        AppIconButton::Options b;
        b.icon = DicewareFormCell::refreshGlyph;
        b.buttonKey = QStringLiteral("diceware-refresh");
        b.tooltip = controlCatalogue(cell).dicewareRefreshTooltip();
        auto *self = static_cast<DicewareFormCell *>(cell);
        b.onPressed = [self] {
            QPointer<DicewareFormCell> alive(self);
            // The pointer is passed as an argument, not captured: a coroutine copies its
            // parameters into its frame, while captures would go with this temporary lambda at the
            // first suspension.
            [](QPointer<DicewareFormCell> c) -> QCoro::Task<void> {
                try {
                    co_await c->newDicewarePassphrase();
                } catch (...) {
                    // Nobody awaits this task, so an exception not caught here would vanish with
                    // it.
                    BackgroundFailure::report(QStringLiteral("passphrase generation"),
                                              std::current_exception());
                }
            }(alive);
        };
        return new AppIconButton(std::move(b));
    };
    return o;
}
} // namespace

DicewareFormCell::DicewareFormCell(DiceOptions options, QWidget *parent)
    : FormCell(cellOptions(options), parent), _diceOptions(std::move(options)),
      _passphrase(new FormField(QStringLiteral("passphrase"), QVariant(), this)) {
    // The cast is unchecked and relies on the fieldBuilder in cellOptions() returning a QLabel;
    // change both together.
    auto *shown = static_cast<QLabel *>(field());
    connect(_passphrase, &FormField::valueChanged, shown,
            [shown](const QVariant &value) { shown->setText(value.toString()); });
    connect(_passphrase, &FormField::valueRestored, shown,
            [shown](const QVariant &value) { shown->setText(value.toString()); });
    // Registered after the connections, so a signal raised while registering already reaches the
    // label.
    if (_diceOptions.formKey && _diceOptions.formKey->currentForm())
        _diceOptions.formKey->currentForm()->registerField(_passphrase);
}

// The field is a child object and is deleted after this body, so the form lets go of it while it
// still exists. The form may already be gone, hence the second check.
DicewareFormCell::~DicewareFormCell() {
    if (_diceOptions.formKey && _diceOptions.formKey->currentForm())
        _diceOptions.formKey->currentForm()->unregisterField(_passphrase);
}

QString DicewareFormCell::value() const {
    return _passphrase->value().toString();
}

void DicewareFormCell::showEvent(QShowEvent *event) {
    FormCell::showEvent(event);
    if (_started)
        return;
    // Set before the timer fires, so a hide and show in between posts no second run. Later shows
    // keep the passphrase there is.
    _started = true;
    // With the cell as context, the call is dropped if the cell is destroyed before the event loop
    // gets to it.
    QTimer::singleShot(0, this, [this] {
        [](QPointer<DicewareFormCell> c) -> QCoro::Task<void> {
            try {
                co_await c->newDicewarePassphrase();
            } catch (...) {
                BackgroundFailure::report(QStringLiteral("passphrase generation"),
                                          std::current_exception());
            }
        }(this);
    });
}

QCoro::Task<void> DicewareFormCell::newDicewarePassphrase() {
    QPointer<DicewareFormCell> self(this);
    // The first show takes number 1 and a refresh during the wait takes 2. When reply 1 arrives, 1
    // differs from _requests (2) and it is dropped, whichever reply comes first.
    const quint64 number = ++_requests;
    // Copied before the wait and called last from the coroutine's own frame, so it stays valid
    // even if the field's change leads to the cell being deleted.
    const std::function<void(const GeneratedPassword &)> onGenerated = _diceOptions.onGenerated;
    QFuture<GeneratedPassword> reply = CoreCalls::instance().generatePassword();
    GeneratedPassword generated = co_await reply;
    // A refresh pressed twice: the later passphrase stays. Nobody is told
    // once the cell (and with it its owner) is gone.
    if (!self || number != self->_requests)
        co_return;
    FormKey *key = self->_diceOptions.formKey;
    FormField *field = key && key->currentForm()
                           ? key->currentForm()->field(QStringLiteral("passphrase"))
                           : nullptr;
    if (field)
        field->didChange(generated.password);
    if (onGenerated)
        onGenerated(generated);
}
