/*
 * Wraps the polling code widget in a read-only cell and makes its latest code available for
 * copying. The code travels through one shared optional: the widget's callback writes it, while
 * the form value, the copy menu and lastCode() read it. It is empty until the first answer
 * arrives, and a failed request leaves the earlier code in place.
 */
#include "forms/TotpCodeFormCell.h"

#include "forms/CopyValueMenuItem.h"

#include <QKeyEvent>
#include <QPointer>

namespace {
FormCell::Options cellOptions(FormKey *formKey, const QString &url, TotpCode::Fetch fetch,
                              const std::shared_ptr<std::optional<QString>> &last) {
    FormCell::Options o;
    o.name = QStringLiteral("code");
    o.formKey = formKey;
    o.readOnly = true;
    o.cellDecoration = CellDecoration::lone();
    o.contentPadding = QMargins(0, 12, 12, 12);
    o.key = QStringLiteral("code-cell");
    // The cell is the copy's context (its user scope, its toast); it exists
    // once the field is built.
    auto cell = std::make_shared<QPointer<QWidget>>();
    // The holder is filled here, when the cell exists, and read later by the copy action; both
    // lambdas share it, so the action sees the assignment.
    o.fieldBuilder = [url, fetch, last, cell](FormCell *owner) -> QWidget * {
        *cell = owner;
        auto *code = new TotpCode(
            url, [last](const TotpState &s) { *last = s.code; }, fetch);
        // A Tab stop, so that the keyboard reaches the code: Space and Enter
        // open its copy menu, Ctrl+C copies it.
        code->setFocusPolicy(Qt::StrongFocus);
        return code;
    };
    // Reads the shared value at the time of the call, so the form gets the code of that moment and
    // not the one from construction.
    o.getValue = [last] { return *last; };
    const MenuValueGetter code = [last]() -> QCoro::Task<std::optional<QString>> {
        co_return *last;
    };
    // No cell exists yet, so the item is first made without a context and its callback is then
    // replaced. The new callback builds a second item with the real cell when it is chosen, and
    // does nothing if the cell is gone.
    PopupMenuCallback copy = copyValueMenuItem(nullptr, code);
    copy.callback = [cell, code] {
        if (*cell)
            copyValueMenuItem(*cell, code).callback();
    };
    o.readOnlyPopupMenuItems = {copy};
    return o;
}
} // namespace

// Creates the shared optional before the base class is built, since cellOptions() needs it then
// and the member _last is initialised only afterwards.
TotpCodeFormCell::TotpCodeFormCell(FormKey *formKey, const QString &url, TotpCode::Fetch fetch,
                                   QWidget *parent)
    : TotpCodeFormCell(formKey, url, std::move(fetch), std::make_shared<std::optional<QString>>(),
                       parent) {}

TotpCodeFormCell::TotpCodeFormCell(FormKey *formKey, const QString &url, TotpCode::Fetch fetch,
                                   std::shared_ptr<std::optional<QString>> last, QWidget *parent)
    : FormCell(cellOptions(formKey, url, std::move(fetch), last), parent), _last(std::move(last)) {}

// Only the platform's copy shortcut is taken here; other keys go on to the base class.
void TotpCodeFormCell::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        copyAsMenuDoes();
        return;
    }
    FormCell::keyPressEvent(event);
}

TotpCode *TotpCodeFormCell::totpCode() const {
    return static_cast<TotpCode *>(field());
}
