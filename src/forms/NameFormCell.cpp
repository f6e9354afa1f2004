/*
 * Wraps a single-line field in a form cell and runs an asynchronous availability check on its
 * text. Each check takes the next number from _checks, and its answer counts only while that
 * number is still the newest. An accepted answer updates the mark and is then passed to
 * onNameChanged.
 */
#include "forms/NameFormCell.h"

#include "controls/PaddedIcon.h"
#include "icons/GlyphIcon.h"
#include "model/Detached.h"

#include <QPointer>

namespace {
FormCell::Options nameOptions(const NameFormCell::NameOptions &n,
                              std::function<void(const QString &)> onChanged) {
    FormCell::Options o;
    o.name = n.name;
    o.formKey = n.formKey;
    o.cellDecoration = n.cellDecoration;
    o.label = n.label;
    o.errorText = n.errorText;
    o.readOnly = n.readOnly;
    o.key = n.key;
    // The options are captured by value, so the builder does not depend on the caller's object.
    o.fieldBuilder = [n, onChanged](FormCell *cell) -> QWidget * {
        SingleLineField::Options f;
        f.name = n.name;
        f.formKey = n.formKey;
        f.autofocus = n.autofocus;
        f.initialValue = n.initialValue;
        f.onSubmitted = n.onSubmitted;
        f.validator = n.validator;
        f.readOnly = cell->isReadOnly();
        f.monospace = true;
        f.key = n.fieldKey.isEmpty() ? QStringLiteral("name-input") : n.fieldKey;
        f.onChanged = onChanged;
        return new SingleLineField(std::move(f));
    };
    const bool checked = bool(n.checkAvailability);
    o.trailingBuilder = [checked](FormCell *, QWidget *) -> QWidget * {
        auto *box = new QWidget;
        // Without a check the box is only a narrow gap, and the constructor's search for the mark
        // leaves _icon null.
        if (!checked) {
            box->setFixedWidth(8);
            return box;
        }
        box->setMinimumSize(48, 48);
        auto *icon = new GlyphIcon(NameFormCell::freeGlyph);
        icon->setObjectName(QStringLiteral("availability"));
        icon->hide();
        auto *padded = new PaddedIcon(icon, box);
        padded->setGeometry(0, 0, 48, 48);
        return box;
    };
    return o;
}
} // namespace

// The base class is initialised before the members, so nameOptions() reads the options before they
// are moved away.
NameFormCell::NameFormCell(NameOptions options, QWidget *parent)
    : FormCell(nameOptions(options, [this](const QString &text) { nameChanged(text); }), parent),
      _nameOptions(std::move(options)) {
    if (trailing())
        _icon = trailing()->findChild<GlyphIcon *>(QStringLiteral("availability"));
}

void NameFormCell::nameChanged(const QString &text) {
    if (!_nameOptions.checkAvailability) {
        if (_nameOptions.onNameChanged)
            _nameOptions.onNameChanged(NameChangeEvent{text, true});
        return;
    }
    // Typing "a" starts check 1 and "ab" check 2; if 1 answers last, it no longer equals _checks
    // and is dropped.
    detached(check(text, ++_checks), QStringLiteral("name availability"));
}

void NameFormCell::recheck() {
    nameChanged(lineField()->text());
}

// Equal counters mean that no check is pending. Otherwise a new check replaces the pending one,
// whose answer is then ignored. No member is touched after the await.
QCoro::Task<void> NameFormCell::settle() {
    if (!_nameOptions.checkAvailability || _answered == _checks)
        co_return;
    QCoro::Task<void> checking = check(lineField()->text(), ++_checks);
    co_await checking;
}

QCoro::Task<void> NameFormCell::check(QString text, quint64 number) {
    QPointer<NameFormCell> self(this);
    // Held by this task: the cell may go while the check runs.
    const AvailabilityCheck checkAvailability = _nameOptions.checkAvailability;
    const bool available = co_await checkAvailability(text);
    if (!self || number != self->_checks)
        co_return;
    self->_answered = number;
    if (self->_icon) {
        // An empty name shows no mark, yet its answer is still reported below.
        if (text.isEmpty()) {
            self->_icon->hide();
        } else {
            self->_icon->setCodePoint(available ? freeGlyph : takenGlyph);
            self->_icon->setColor(QColor::fromRgba(available ? freeColor : takenColor));
            self->_icon->show();
        }
    }
    if (self->_nameOptions.onNameChanged)
        self->_nameOptions.onNameChanged(NameChangeEvent{text, available});
}
