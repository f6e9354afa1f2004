/*
 * Lays out the cells of a payment card and collects their values into a record. Number and CVV are
 * always shown, while expiry, card name and PIN can drop out of a read-only form. The constructor
 * first works out, from the bottom up, which cell closes the group, then adds the cells from the
 * top down. getFormDataType finds each value by the name its cell was given.
 */
#include "secret_forms/forms/CardForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/DateTimeFormCell.h"
#include "l10n/AppLocalizations.h"

CardForm::CardForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("card"), false, parent) {
    const AppLocalizations &messages = controlCatalogue(this);
    const std::optional<CardFormRecord> &initial = initialValue();
    beginCells();

    const std::optional<QDateTime> expiry = initial ? initial->expiry : std::nullopt;
    const std::optional<QString> cardName = initial ? initial->cardName : std::nullopt;
    const std::optional<QString> atmPin = initial ? initial->atmPin : std::nullopt;
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;
    // In the view mode the last cell shown closes the group.
    const bool view = isReadOnly();
    // Each flag says that nothing is shown after its cell, and builds on the flag of the cell
    // below. Example: a viewed card with an expiry, but with name, PIN and comment left out, has
    // afterPin, afterName and afterExpiry true and afterCvv false, so the expiry cell closes the
    // group. A new cell needs a flag at its place in this chain.
    const bool afterPin = leftOut(comment);
    const bool afterName = afterPin && leftOut(atmPin);
    const bool afterExpiry = afterName && leftOut(cardName);
    const bool afterCvv = afterExpiry && !expiry;

    // Never marked as last, because the CVV cell always follows.
    CellSetup number;
    number.name = QStringLiteral("number");
    number.keyPart = QStringLiteral("number-input");
    number.label = messages.cardNumberInput();
    number.required = true;
    number.digitsOnly = true;
    if (initial)
        number.initialValue = initial->number;
    addTextCell(std::move(number));

    CellSetup cvv;
    cvv.name = QStringLiteral("cvv");
    cvv.keyPart = QStringLiteral("cvv-input");
    // The same short word in every language.
    cvv.label = QStringLiteral("CVV");
    cvv.required = true;
    cvv.autofocus = false;
    cvv.digitsOnly = true;
    cvv.last = view && afterCvv;
    if (initial)
        cvv.initialValue = initial->cvv;
    addHiddenCell(std::move(cvv), false, false);

    // Must agree with afterCvv: both take a missing expiry in the view mode to mean that no date
    // cell is shown. When editing, the cell is there even without a date.
    if (!view || expiry)
        addDateCell(QStringLiteral("expiry"), messages.expiryDateInput(), expiry,
                    QStringLiteral("yM"), view && afterExpiry);

    if (!leftOut(cardName)) {
        CellSetup name;
        name.name = QStringLiteral("cardName");
        name.keyPart = QStringLiteral("cardName-input");
        name.label = messages.cardNameInput();
        name.initialValue = cardName;
        name.last = view && afterName;
        addTextCell(std::move(name));
    }
    if (!leftOut(atmPin)) {
        CellSetup pin;
        pin.name = QStringLiteral("atmPin");
        pin.keyPart = QStringLiteral("atmPin-input");
        pin.label = messages.atmPinInput();
        pin.initialValue = atmPin;
        pin.autofocus = false;
        pin.digitsOnly = true;
        pin.last = view && afterPin;
        addHiddenCell(std::move(pin), true, true);
    }
    endCells(std::move(comment));
}

QCoro::Task<CardFormRecord> CardForm::getFormDataType(FormData data) {
    CardFormRecord record;
    fillShared(record, data);
    record.expiry = DateTimeFormCell::readDate(dataValue(data, QStringLiteral("expiry")));
    // As typed: nothing is trimmed, and an empty cell gives the empty text.
    record.number = text(data, QStringLiteral("number"));
    record.cvv = text(data, QStringLiteral("cvv"));
    record.cardName = text(data, QStringLiteral("cardName"));
    record.atmPin = text(data, QStringLiteral("atmPin"));
    // The cells' values are all in the record by now, so nothing is read from the form after the
    // await.
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
