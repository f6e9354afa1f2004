#pragma once

#include "ffi/api/types/GeneratedPassword.h"
#include "forms/FormCell.h"
#include "forms/FormField.h"

#include <QCoro/QCoroTask>

class QLabel;

// A generated six-word passphrase, filled in as soon as the cell is shown and
// replaced by the refresh button; the form holds it under "passphrase".
class DicewareFormCell : public FormCell {
    Q_OBJECT
public:
    static constexpr char32_t refreshGlyph = 0xE5D5;

    struct DiceOptions {
        FormKey *formKey = nullptr;
        CellDecoration cellDecoration;
        std::optional<QString> label;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        std::function<void(const GeneratedPassword &)> onGenerated;
    };

    explicit DicewareFormCell(DiceOptions options, QWidget *parent = nullptr);
    ~DicewareFormCell() override;

    QString value() const;
    QCoro::Task<void> newDicewarePassphrase();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DiceOptions _diceOptions;
    FormField *_passphrase;
    quint64 _requests = 0;
    bool _started = false;
};
