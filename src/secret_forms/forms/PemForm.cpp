/*
 * Builds a form around one secret text cell, adds a notice while editing, and copies the submitted
 * text unchanged into a PemFormRecord.
 */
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

    MultiLineFormCell *cell = addSecretTextCell(
        messages.pemTitle(), initial ? std::optional(initial->text) : std::nullopt,
        isReadOnly() && leftOut(comment));
    // Names the cell as a whole; the field inside has its own key, built from "text-input".
    cell->setObjectName(key(QStringLiteral("text-field")));

    // Stays null when viewing, which endCells takes as no notice. Otherwise it is made without a
    // parent and gets one when endCells adds it to the layout.
    Alert *notice = nullptr;
    if (!isReadOnly()) {
        notice = new Alert(messages.certificateNotice(), AlertKind::info);
        notice->setObjectName(key(QStringLiteral("notice")));
        for (QLabel *line : notice->findChildren<QLabel *>()) {
            QPalette palette = line->palette();
            // Only the text colour changes, taken from the theme as it is when the form is built.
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
