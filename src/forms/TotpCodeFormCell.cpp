#include "forms/TotpCodeFormCell.h"

#include "controls/AppMenuEntry.h"
#include "controls/ControlCatalogue.h"
#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "model/preferences/ClipboardTimeout.h"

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
    o.fieldBuilder = [url, fetch, last](FormCell *) -> QWidget * {
        return new TotpCode(
            url, [last](const TotpState &s) { *last = s.code; }, fetch);
    };
    o.getValue = [last] { return *last; };
    PopupMenuCallback copy;
    copy.itemBuilder = [] {
        AppMenuEntry e;
        e.key = QStringLiteral("copy-value");
        e.text = controlCatalogue(nullptr).copy();
        return e;
    };
    copy.callback = [last] {
        if (!*last)
            return;
        AppClipboard::instance().setTextTimeout(**last, int(ClipboardTimeout::defaultSeconds));
    };
    o.readOnlyPopupMenuItems = {copy};
    return o;
}
} // namespace

TotpCodeFormCell::TotpCodeFormCell(FormKey *formKey, const QString &url, TotpCode::Fetch fetch,
                                   QWidget *parent)
    : TotpCodeFormCell(formKey, url, std::move(fetch), std::make_shared<std::optional<QString>>(),
                       parent) {}

TotpCodeFormCell::TotpCodeFormCell(FormKey *formKey, const QString &url, TotpCode::Fetch fetch,
                                   std::shared_ptr<std::optional<QString>> last, QWidget *parent)
    : FormCell(cellOptions(formKey, url, std::move(fetch), last), parent), _last(std::move(last)) {}

TotpCode *TotpCodeFormCell::totpCode() const {
    return static_cast<TotpCode *>(field());
}
