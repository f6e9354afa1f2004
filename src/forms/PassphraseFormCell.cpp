/*
 * Builds a password cell out of a field, a show/hide control and an optional assistant. The
 * builders made in cellOptions() run apart from the cell's members, so they share the obscured
 * state and a pointer to the cell through one Shared object. The eye, the read-only menu and the
 * edit menu all change visibility through setObscured(). The assistant's value goes to the field,
 * then the form field, then onChanged.
 */
#include "forms/PassphraseFormCell.h"

#include "controls/AppIconButton.h"
#include "controls/AppMenuEntry.h"
#include "controls/ControlCatalogue.h"
#include "controls/ViewToggleIcon.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"
#include "forms/PassphraseField.h"
#include "forms/dialogs/PasswordAssistantDialog.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <stdexcept>

// Called while the base class is being constructed, when the cell's own members do not exist yet;
// the builders therefore capture copies of the options and the shared state, not the cell.
FormCell::Options PassphraseFormCell::cellOptions(const PassOptions &p,
                                                  const std::shared_ptr<Shared> &obscured) {
    Options o;
    o.name = p.name;
    o.formKey = p.formKey;
    o.cellDecoration = p.cellDecoration;
    o.label = p.label;
    o.errorText = p.errorText;
    o.optional = p.optional;
    o.readOnly = p.readOnly;
    o.hideCopyButton = p.hideCopyButton;
    o.dimLabel = p.onDarkSurface;
    o.key = p.name + QStringLiteral("-cell");
    bool viewable = p.options.viewable;
    o.readOnlyPopupMenuItems = p.readOnlyPopupMenuItems;
    // A read-only cell with one menu item ends up with two, the second being the toggle. With an
    // empty menu the eye stays beside the field.
    if (p.readOnly && !p.readOnlyPopupMenuItems.isEmpty()) {
        // Read-only with a menu: show and hide move into the menu.
        viewable = false;
        PopupMenuCallback toggle;
        toggle.callback = [obscured] {
            if (obscured->cell)
                obscured->cell->setObscured(!obscured->value);
        };
        // The entry is made from the state at the moment of the call and names the next action: an
        // obscured value offers show.
        toggle.itemBuilder = [obscured]() {
            const AppLocalizations &messages = controlCatalogue(obscured->cell);
            AppMenuEntry e;
            if (obscured->value) {
                e.key = QStringLiteral("view-secret:show-value");
                e.text = messages.showValue();
                e.icon = showMenuGlyph;
            } else {
                e.key = QStringLiteral("view-secret:hide-value");
                e.text = messages.hideValue();
                e.icon = hideMenuGlyph;
            }
            return e;
        };
        o.readOnlyPopupMenuItems.append(toggle);
    }
    o.fieldBuilder = [p, obscured](FormCell *cell) -> QWidget * {
        SingleLineField::Options f;
        f.name = p.name;
        f.formKey = p.formKey;
        f.autofocus = p.autofocus;
        f.initialValue = p.initialValue;
        f.onSubmitted = p.onSubmitted;
        f.onChanged = p.onChanged;
        f.inputFormatter = p.inputFormatter;
        f.validator = p.validator;
        // The field starts from the shared state, so it agrees with the eye, which is built from
        // the same value.
        f.obscureText = obscured->value;
        f.readOnly = cell->isReadOnly();
        f.monospace = true;
        f.hint = p.hintText;
        f.key = p.fieldKey.isEmpty() ? QStringLiteral("password-input") : p.fieldKey;
        if (p.onDarkSurface) {
            f.color = QColor::fromRgba(darkText);
            f.hintColor = QColor::fromRgba(darkHint);
        }
        auto *field = new PassphraseField(std::move(f));
        field->setInputMethodHints(p.keyboardType | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        return field;
    };
    o.trailingBuilder = [p, obscured, viewable](FormCell *cell, QWidget *field) -> QWidget * {
        if (!qobject_cast<PassphraseField *>(field))
            throw std::logic_error("the password cell's trailing row needs its password field");
        // Both the builder and its flag must be set; the host's row then replaces the eye and the
        // assistant button.
        if (p.trailingBuilder && p.useTrailingBuilder)
            return p.trailingBuilder(cell, field);
        if (!viewable && !p.options.passwordAssistant)
            return nullptr;
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (viewable) {
            // The icon counts "shown" as selected while the shared state counts "obscured", hence
            // the negations here and in the callback.
            auto *toggle = new ViewToggleIcon(
                [obscured](bool shown) {
                    if (obscured->cell)
                        obscured->cell->setObscured(!shown);
                },
                !obscured->value,
                p.onDarkSurface ? std::optional(QColor::fromRgba(darkText)) : std::nullopt);
            toggle->setObjectName(QStringLiteral("view-toggle"));
            layout->addWidget(toggle);
        }
        if (p.options.passwordAssistant) {
            AppIconButton::Options b;
            b.icon = assistantGlyph;
            b.buttonKey = QStringLiteral("password-assistant:open");
            b.tooltip = controlCatalogue(cell).passwordAssistantTooltip();
            // Left out of the Tab order: the field's text menu opens it.
            b.skipTraversal = true;
            b.onPressed = [obscured] {
                if (obscured->cell)
                    detached(obscured->cell->useAssistant(), QStringLiteral("password assistant"));
            };
            layout->addWidget(new AppIconButton(std::move(b)));
        }
        // Left to right only: the gap after the icons.
        if (cell->layoutDirection() == Qt::LeftToRight)
            layout->addSpacing(8);
        return row;
    };
    return o;
}

// The shared state is created here because the base class needs it before any member of this class
// is initialised.
PassphraseFormCell::PassphraseFormCell(PassOptions options, QWidget *parent)
    : PassphraseFormCell(std::move(options), std::make_shared<Shared>(), parent) {}

PassphraseFormCell::PassphraseFormCell(PassOptions options, std::shared_ptr<Shared> obscured,
                                       QWidget *parent)
    : FormCell(cellOptions(options, obscured), parent), _passOptions(std::move(options)),
      _obscured(std::move(obscured)) {
    // Until this line the pointer is null, which is why the callbacks test it first.
    _obscured->cell = this;
    const bool ownTrailing = _passOptions.trailingBuilder && _passOptions.useTrailingBuilder;
    // The extended text menu is only needed where this class offers a toggle or an assistant
    // itself; otherwise the field keeps its usual events.
    if (!isReadOnly() && !ownTrailing &&
        (_passOptions.options.viewable || _passOptions.options.passwordAssistant))
        passphraseField()->installEventFilter(this);
}

bool PassphraseFormCell::eventFilter(QObject *watched, QEvent *event) {
    if (watched != field() || isReadOnly())
        return FormCell::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        openEditMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Returning true stops the line edit from opening its standard menu as well.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // F10 needs Shift and no other modifier, while the Menu key counts with any.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            QWidget *f = field();
            const QRect caret = f->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            // A menu turns towards the start of its direction by itself only
            // at the mouse pointer: from the caret, a right-to-left field's
            // menu is turned here, so it opens over the field, not past the
            // window's edge.
            const bool rtl = f->layoutDirection() == Qt::RightToLeft;
            openEditMenu(f->mapToGlobal(rtl ? caret.bottomRight() : caret.bottomLeft()), rtl);
            return true;
        }
    }
    return FormCell::eventFilter(watched, event);
}

void PassphraseFormCell::openEditMenu(const QPoint &globalPos, bool leftwards) {
    // The menu deletes itself on closing and the QPointer then turns null, so a later request
    // builds a new one.
    if (_editMenu && _editMenu->isVisible())
        return;
    PassphraseField *f = passphraseField();
    // The caller owns this menu; WA_DeleteOnClose below frees it, as popup() returns at once.
    QMenu *menu = f->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("password-input:menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const AppLocalizations &messages = controlCatalogue(this);
    menu->addSeparator();
    if (_passOptions.options.viewable) {
        // The state is captured when the menu is built, so the action does what its label says
        // even if the eye is used meanwhile.
        const bool hidden = _obscured->value;
        QAction *toggle = menu->addAction(hidden ? messages.showValue() : messages.hideValue());
        toggle->setObjectName(hidden ? QStringLiteral("view-secret:show-value")
                                     : QStringLiteral("view-secret:hide-value"));
        QPointer<PassphraseFormCell> self(this);
        connect(toggle, &QAction::triggered, this, [self, hidden] {
            if (!self)
                return;
            self->setObscured(!hidden);
            // The eye beside the field follows.
            if (ViewToggleIcon *eye = self->viewToggle())
                eye->setSelected(hidden);
        });
    }
    if (_passOptions.options.passwordAssistant) {
        QAction *assistant = menu->addAction(messages.passwordAssistantTooltip());
        assistant->setObjectName(QStringLiteral("password-assistant:open"));
        connect(assistant, &QAction::triggered, this, [this] {
            detached(useAssistant(), QStringLiteral("password assistant"));
        });
    }
    _editMenu = menu;
    // Leftwards, the right edge lands on the given point: for x = 500 and a menu 200 wide, it
    // starts at 301 and covers pixels 301 to 500.
    menu->popup(leftwards ? globalPos - QPoint(menu->sizeHint().width() - 1, 0) : globalPos);
}

PassphraseField *PassphraseFormCell::passphraseField() const {
    return static_cast<PassphraseField *>(field());
}

// Finds the eye by the object name given in the trailing builder; null when no eye was built, so
// callers must test it.
ViewToggleIcon *PassphraseFormCell::viewToggle() const {
    return findChild<ViewToggleIcon *>(QStringLiteral("view-toggle"));
}

// Changes how the text is displayed, not the text itself. The eye is not moved from here: the edit
// menu sets it separately after this call.
void PassphraseFormCell::setObscured(bool obscured) {
    _obscured->value = obscured;
    PassphraseField *f = passphraseField();
    f->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // setInputMethodHints() replaces the whole set, so the keyboard type has to be put in again
    // each time.
    const Qt::InputMethodHints base = _passOptions.keyboardType | Qt::ImhNoPredictiveText;
    f->setInputMethodHints(obscured ? base | Qt::ImhSensitiveData : base | Qt::ImhHiddenText);
}

QCoro::Task<void> PassphraseFormCell::useAssistant() {
    QPointer<PassphraseFormCell> self(this);
    const bool pin = _passOptions.options.pin;
    std::optional<QString> value;
    if (_passOptions.openAssistant) {
        // A copy kept by this coroutine, so the opener outlives the cell if that is deleted during
        // the wait.
        const AssistantOpener open = _passOptions.openAssistant;
        value = co_await open(this, pin);
    } else if (pin) {
        value = co_await openPinAssistant(this);
    } else {
        value = co_await openPasswordAssistant(this);
    }
    // The cell may be gone after the wait, so members are reached through self from here on. No
    // value means nothing changes.
    if (!self || !value)
        co_return;
    FormKey *key = self->_passOptions.formKey;
    FormField *formField =
        key && key->currentForm() ? key->currentForm()->field(self->name()) : nullptr;
    // Without a form, or a field of this name in it, the answer is dropped before the visible text
    // changes.
    if (!formField)
        co_return;
    // Through the field, so the cell's change handlers run as for typing.
    self->passphraseField()->setText(*value);
    formField->didChange(*value);
    // Called last, so the handler finds the text and the form value already updated.
    if (self->_passOptions.onChanged)
        self->_passOptions.onChanged(*value);
}
