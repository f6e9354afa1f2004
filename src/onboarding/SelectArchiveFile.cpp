#include "onboarding/SelectArchiveFile.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "forms/FileImportForm.h"
#include "forms/FormKeys.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {
QCoro::Task<std::optional<bool>> handOver(std::shared_ptr<SelectArchiveFile::OnSelected> onSelected,
                                          QString path) {
    QCoro::Task<bool> reading = (*onSelected)(std::move(path));
    const bool read = co_await std::move(reading);
    co_return read;
}
} // namespace

SelectArchiveFile::SelectArchiveFile(OnSelected onSelected, bool showActions,
                                     QList<QWidget *> extra, FileDialogs *fileDialogs,
                                     QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("select-archive-file"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *copy = new QLabel(texts.restoreArchiveCopy2());
    copy->setTextFormat(Qt::PlainText);
    copy->setWordWrap(true);
    QPalette secondary = copy->palette();
    secondary.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    copy->setPalette(secondary);
    column->addWidget(copy);

    FormWidgetState::Options options;
    options.formKey = &FormKeys::fileImportFormKey();
    options.key = &FormKeys::archiveRestoreForm();
    options.submitLabel = texts.next();
    options.showActions = showActions;
    options.children = std::move(extra);
    auto handler = std::make_shared<OnSelected>(std::move(onSelected));
    _form = new FileImportForm(
        std::move(options), std::nullopt,
        [handler](FileImportFormState state) { return handOver(handler, std::move(state.file)); },
        fileDialogs, this);
    _form->setObjectName(QStringLiteral("archiveRestoreForm"));
    column->addWidget(_form);
    column->addStretch(1);
}
