#pragma once

#include "forms/FormCell.h"
#include "forms/TotpCode.h"

#include <memory>

// The current one-time code of an authenticator secret, read-only, with the
// copy button and menu copying the last code shown.
class TotpCodeFormCell : public FormCell {
    Q_OBJECT
public:
    TotpCodeFormCell(FormKey *formKey, const QString &url, TotpCode::Fetch fetch = {},
                     QWidget *parent = nullptr);

    std::optional<QString> lastCode() const { return *_last; }
    TotpCode *totpCode() const;

protected:
    // Ctrl+C on the focused code copies it, as the copy menu does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    TotpCodeFormCell(FormKey *formKey, const QString &url, TotpCode::Fetch fetch,
                     std::shared_ptr<std::optional<QString>> last, QWidget *parent);

    std::shared_ptr<std::optional<QString>> _last;
};
