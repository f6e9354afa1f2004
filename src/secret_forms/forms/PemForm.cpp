#include "secret_forms/forms/PemForm.h"

#include "colors/ThemeColors.h"
#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "forms/MultiLineFormCell.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>

PemForm::PemForm(const SecretFormContext &context, QWidget *parent)
    : SecretFormWidget(context, QStringLiteral("pem"), false, parent) {
    const AppLocalizations &messages = controlCatalogue(this);
    const std::optional<PemFormRecord> &initial = initialValue();
    beginCells();
    std::optional<QString> comment = initial ? initial->userData.comment : std::nullopt;

    MultiLineFormCell::MultiLineOptions pem;
    pem.name = QStringLiteral("text");
    pem.formKey = formKey();
    pem.fieldKey = key(QStringLiteral("text-input"));
    pem.cellDecoration = cellDecoration(isReadOnly() && leftOut(comment));
    pem.label = messages.pemTitle();
    pem.errorText = errors().value(pem.name);
    pem.readOnly = isReadOnly();
    pem.autofocus = autofocusField() == pem.name;
    if (initial)
        pem.initialValue = initial->text;
    pem.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("text"), value);
    };
    pem.readOnlyPopupMenuItems = copyMenu(pem.initialValue);
    // Hidden in the view mode until the person asks to see it.
    pem.obscureText = isReadOnly();
    pem.viewable = isReadOnly();
    auto *cell = new MultiLineFormCell(std::move(pem));
    cell->setObjectName(key(QStringLiteral("text-field")));
    addCell(cell);

    Alert *notice = nullptr;
    if (!isReadOnly()) {
        notice = new Alert(messages.certificateNotice(), AlertKind::info);
        notice->setObjectName(key(QStringLiteral("notice")));
        for (QLabel *line : notice->findChildren<QLabel *>()) {
            QPalette palette = line->palette();
            palette.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
            line->setPalette(palette);
        }
    }
    endCells(std::move(comment), notice);
}

QCoro::Task<PemFormRecord> PemForm::getFormDataType(FormData data) {
    PemFormRecord record;
    fillShared(record, data);
    record.text = text(data, QStringLiteral("text"));
    UserData userData = co_await recordUserData(data);
    record.userData = std::move(userData);
    co_return record;
}
