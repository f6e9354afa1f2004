/*
 * Builds the cells of a bank account from a table of optional entries and reads them back into a
 * record. The account number comes first and is required; the table's entries follow in order,
 * without those leftOut rejects. Each cell is told whether it closes the group, and
 * getFormDataType later looks the values up by the same names.
 */
#include "secret_forms/forms/BankForm.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

#include <array>

BankForm::BankForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("bank"), false, parent) {
    const AppLocalizations &messages = controlCatalogue(this);
    const std::optional<BankFormRecord> &initial = initialValue();
    beginCells();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    struct Optional {
        const char *name;
        QString label;
        std::optional<QString> value;
    };
    // The order here is the order on screen, and lastShown counts on it. Each name serves as the
    // cell's name, as the start of its key ("iban" gives "iban-input") and as the name
    // getFormDataType reads.
    const std::array<Optional, 4> optional{{
        {"routing", messages.bankAccountRoutingInput(),
         initial ? std::optional(initial->routing) : std::nullopt},
        {"iban", messages.bankAccountIbanInput(), initial ? initial->iban : std::nullopt},
        {"swift", messages.bankAccountSwiftInput(), initial ? initial->swift : std::nullopt},
        {"bic", messages.bankAccountBicInput(), initial ? initial->bic : std::nullopt},
    }};
    // In the view mode the last cell shown closes the group: the one after
    // which no optional cell and no comment is shown.
    const auto lastShown = [&](size_t from) {
        // Example: a read-only account with an IBAN only and no comment, the rest left out.
        // lastShown(0) meets the IBAN and is false for the number; lastShown(2) finds nothing more
        // and is true for the IBAN.
        if (!isReadOnly() || !leftOut(comment))
            return false;
        for (size_t i = from; i < optional.size(); ++i)
            if (!leftOut(optional[i].value))
                return false;
        return true;
    };

    CellSetup number;
    number.name = QStringLiteral("number");
    number.keyPart = QStringLiteral("number-input");
    number.label = messages.bankAccountNumberInput();
    number.required = true;
    number.digitsOnly = true;
    number.last = lastShown(0);
    if (initial)
        number.initialValue = initial->number;
    addTextCell(std::move(number));

    for (size_t i = 0; i < optional.size(); ++i) {
        if (leftOut(optional[i].value))
            continue;
        CellSetup cell;
        cell.name = QString::fromLatin1(optional[i].name);
        cell.keyPart = cell.name + QStringLiteral("-input");
        cell.label = optional[i].label;
        cell.initialValue = optional[i].value;
        cell.last = lastShown(i + 1);
        addTextCell(std::move(cell));
    }
    // The comment is moved away only here, since lastShown reads it by reference for every cell
    // above.
    endCells(std::move(comment));
}

QCoro::Task<BankFormRecord> BankForm::getFormDataType(FormData data) {
    BankFormRecord record;
    fillShared(record, data);
    // As typed: nothing is trimmed, and an empty cell gives the empty text.
    record.routing = text(data, QStringLiteral("routing"));
    record.number = text(data, QStringLiteral("number"));
    record.iban = text(data, QStringLiteral("iban"));
    record.swift = text(data, QStringLiteral("swift"));
    record.bic = text(data, QStringLiteral("bic"));
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
