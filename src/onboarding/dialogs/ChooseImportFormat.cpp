#include "onboarding/dialogs/ChooseImportFormat.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/BorderBox.h"
#include "controls/ControlCatalogue.h"
#include "controls/DropDown.h"
#include "icons/GlyphIconEngine.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

QList<ImportFormat> ChooseImportFormat::formats() {
    return {ImportFormat::onePasswordCsv, ImportFormat::dashlaneZip, ImportFormat::bitwardenCsv,
            ImportFormat::chromeCsv,      ImportFormat::firefoxCsv,  ImportFormat::macosCsv};
}

QString ChooseImportFormat::getTitleForType(ImportFormat format) {
    switch (format) {
    case ImportFormat::onePasswordCsv:
        return QStringLiteral("1Password");
    case ImportFormat::dashlaneZip:
        return QStringLiteral("Dashlane");
    case ImportFormat::bitwardenCsv:
        return QStringLiteral("Bitwarden");
    case ImportFormat::chromeCsv:
        return QStringLiteral("Chrome");
    case ImportFormat::firefoxCsv:
        return QStringLiteral("Firefox");
    case ImportFormat::macosCsv:
        return QStringLiteral("Safari");
    }
    return {};
}

QString ChooseImportFormat::getSubTitleForType(const AppLocalizations &texts, ImportFormat format) {
    switch (format) {
    case ImportFormat::onePasswordCsv:
        return texts.importOnePassword();
    case ImportFormat::dashlaneZip:
        return texts.importDashlane();
    case ImportFormat::bitwardenCsv:
        return texts.importBitwarden();
    case ImportFormat::chromeCsv:
        return texts.importChrome();
    case ImportFormat::firefoxCsv:
        return texts.importFirefox();
    case ImportFormat::macosCsv:
        return texts.importMacos();
    }
    return {};
}

char32_t ChooseImportFormat::getIconForType(ImportFormat format) {
    switch (format) {
    case ImportFormat::onePasswordCsv:
    case ImportFormat::bitwardenCsv:
    case ImportFormat::chromeCsv:
    case ImportFormat::firefoxCsv:
    case ImportFormat::macosCsv:
        return csvGlyph;
    case ImportFormat::dashlaneZip:
        return zipGlyph;
    }
    throw std::invalid_argument("unknown import menu type");
}

ChooseImportFormat::ChooseImportFormat(ImportFormat format,
                                       std::function<void(ImportFormat)> onChanged, QWidget *parent)
    : QWidget(parent), _format(format), _onChanged(std::move(onChanged)) {
    const AppLocalizations &texts = controlCatalogue(parent);
    DropDown::Options options;
    for (ImportFormat each : formats())
        options.items.append(
            DropDown::Item{getTitleForType(each), QVariant::fromValue(int(each)),
                           QStringLiteral("migrate:import-type:") + getTitleForType(each)});
    options.value = QVariant::fromValue(int(format));
    QPointer<ChooseImportFormat> self(this);
    options.onChanged = [self](const QVariant &value) -> QCoro::Task<std::optional<bool>> {
        if (self)
            self->show(ImportFormat(value.toInt()));
        co_return true;
    };
    _dropDown = new DropDown(std::move(options));
    _dropDown->setObjectName(QStringLiteral("migrate:import-type"));
    const QColor iconColor = palette().color(QPalette::WindowText);
    const QList<ImportFormat> all = formats();
    for (int i = 0; i < all.size(); ++i)
        _dropDown->setItemIcon(i, GlyphIconEngine::icon(getIconForType(all.at(i)), iconColor));
    _dropDown->setIconSize(QSize(24, 24));

    _description = new QLabel;
    _description->setObjectName(QStringLiteral("migrate:import-type-description"));
    _description->setTextFormat(Qt::PlainText);
    // A long description (Dashlane's) takes more lines, not more width.
    _description->setWordWrap(true);
    _description->setFont(TextStyles::bodySmall());
    QPalette secondary = _description->palette();
    secondary.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    _description->setPalette(secondary);
    _description->setText(getSubTitleForType(texts, format));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new BorderBox(_dropDown, std::nullopt, std::nullopt, {}, this));
    column->addWidget(_description);
}

void ChooseImportFormat::show(ImportFormat format) {
    _format = format;
    _description->setText(getSubTitleForType(controlCatalogue(this), format));
    if (_onChanged)
        _onChanged(format);
}
