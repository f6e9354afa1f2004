/*
 * Lays out the cells of an identity document and gathers them into an IdentityFormRecord. When
 * viewing, cells without a value are left out, so the constructor first works out from the initial
 * record which cell will close the group, then adds the cells in display order. The field names
 * given to the cells are the ones getFormDataType reads, so the two must change together.
 */
#include "secret_forms/forms/IdentityForm.h"

#include "controls/ControlCatalogue.h"
#include "forms/DateTimeFormCell.h"
#include "forms/IdentityDropDown.h"
#include "forms/IdentityFormCell.h"
#include "l10n/AppLocalizations.h"

IdentityForm::IdentityForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("identity"), false, parent) {
    const AppLocalizations &messages = controlCatalogue(this);
    const std::optional<IdentityFormRecord> &initial = initialValue();
    beginCells();

    const IdentityKind kind = initial ? initial->idKind : IdentityKind::personalIdNumber;
    const std::optional<QString> place = initial ? initial->issuePlace : std::nullopt;
    const std::optional<QDateTime> issued = initial ? initial->issueDate : std::nullopt;
    const std::optional<QDateTime> expires = initial ? initial->expiryDate : std::nullopt;
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;
    const bool view = isReadOnly();
    // Worked out from the bottom up: each flag says that nothing follows that cell. With an issue
    // date but no expiry date or comment, afterExpiry and afterIssue are true and afterPlace is
    // false, so the issue date cell closes the viewed group and the number and place cells do not.
    const bool afterExpiry = leftOut(comment);
    const bool afterIssue = afterExpiry && !expires;
    const bool afterPlace = afterIssue && !issued;
    const bool afterNumber = afterPlace && leftOut(place);

    // The cell draws its own frame; it only moves the group on.
    cellDecoration(false);
    auto *kindCell = new IdentityFormCell(formKey(), kind, view);
    kindCell->dropDown()->setObjectName(key(QStringLiteral("kind-input")));
    addCell(kindCell);

    CellSetup number;
    // The number travels as "passphrase"; only its widget key says number, so this name has to
    // match the one getFormDataType reads.
    number.name = QStringLiteral("passphrase");
    number.keyPart = QStringLiteral("number-input");
    number.label = messages.number();
    number.required = true;
    number.autofocus = false;
    number.last = view && afterNumber;
    if (initial)
        number.initialValue = initial->passphrase;
    // The PIN assistant suits a personal identification number only; the
    // kind the form was opened with decides, not the one chosen since.
    addHiddenCell(std::move(number), kind == IdentityKind::personalIdNumber, true);

    if (!leftOut(place)) {
        CellSetup cell;
        cell.name = QStringLiteral("issuePlace");
        cell.keyPart = QStringLiteral("issue-place-input");
        cell.label = messages.issuePlaceInput();
        cell.initialValue = place;
        cell.last = view && afterPlace;
        addTextCell(std::move(cell));
    }
    // While editing, both date cells are there even when empty, so that a date can be added;
    // viewing shows only the dates that are set.
    if (!view || issued)
        addDateCell(QStringLiteral("issueDate"), messages.issueDateInput(), issued,
                    QStringLiteral("yMd"), view && afterIssue);
    if (!view || expires)
        addDateCell(QStringLiteral("expiryDate"), messages.expiryDateInput(), expires,
                    QStringLiteral("yMd"), view && afterExpiry);
    endCells(std::move(comment));
}

QCoro::Task<IdentityFormRecord> IdentityForm::getFormDataType(FormData data) {
    IdentityFormRecord record;
    fillShared(record, data);
    const QVariant kind = dataValue(data, QStringLiteral("idKind"));
    // Only a value stored as exactly IdentityKind is taken; with anything else the record keeps
    // its default kind.
    if (kind.metaType() == QMetaType::fromType<IdentityKind>())
        record.idKind = kind.value<IdentityKind>();
    record.passphrase = text(data, QStringLiteral("passphrase"));
    record.issuePlace = getOptionalFieldValue(data, QStringLiteral("issuePlace"));
    record.issueDate = DateTimeFormCell::readDate(dataValue(data, QStringLiteral("issueDate")));
    record.expiryDate = DateTimeFormCell::readDate(dataValue(data, QStringLiteral("expiryDate")));
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
