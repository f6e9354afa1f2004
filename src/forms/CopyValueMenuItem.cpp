/*
 * Turns a value getter into a popup menu entry. Choosing the entry starts a detached coroutine
 * that awaits the getter and hands the result to the clipboard, while the entry's text and key are
 * settled earlier, when the callback is built.
 */
#include "forms/CopyValueMenuItem.h"

#include "controls/AppMenuEntry.h"
#include "controls/ControlCatalogue.h"
#include "forms/AccountClipboardTimeout.h"
#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QPointer>

namespace {

constexpr char32_t copyValueGlyph = 0xE14D;

// Both parameters are taken by value, so they live in the coroutine's frame across the await. The
// context is tested only after it, because the widget can be destroyed while the getter is still
// running.
QCoro::Task<void> copyMenuValue(QPointer<QWidget> context, MenuValueGetter getter) {
    std::optional<QString> value = co_await getter();
    if (!value || !context)
        co_return;
    AppClipboard::instance().setTextTimeout(*value, int(accountClipboardSeconds(context)), context);
}

} // namespace

PopupMenuCallback copyValueMenuItem(QWidget *context, MenuValueGetter valueGetter,
                                    std::optional<QString> label, std::optional<QString> key) {
    QPointer<QWidget> guarded(context);
    PopupMenuCallback callback;
    callback.callback = [guarded, valueGetter = std::move(valueGetter)] {
        detached(copyMenuValue(guarded, valueGetter), QStringLiteral("copy value"));
    };
    callback.itemBuilder = [key = key.value_or(QString(copyValueMenuKey)),
                            text = label.value_or(controlCatalogue(context).copyValue())] {
        AppMenuEntry item;
        item.key = key;
        item.text = text;
        item.icon = copyValueGlyph;
        return item;
    };
    return callback;
}

MenuValueGetter menuValueNow(std::function<QString()> getter) {
    return [getter = std::move(getter)]() -> QCoro::Task<std::optional<QString>> {
        co_return getter();
    };
}
