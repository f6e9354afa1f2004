#include "secret_forms/dialogs/FileInfoDialog.h"

#include "controls/InfoPairCopyable.h"
#include "dialogs/AppDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/StandardActions.h"
#include "helpers/FormatBytes.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QVBoxLayout>

FileInfoDialog::FileInfoDialog(const FileMetaData &meta, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("file-info-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &texts = AppContext::intlOf(RootNavigator::main());

    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    const auto add = [rows](const QString &label, const QString &value, const char *key) {
        auto *pair = new InfoPairCopyable(label, value);
        pair->setObjectName(QString::fromLatin1(key));
        rows->addWidget(pair);
    };
    add(texts.nameInput(), meta.name, "file-info:name");
    add(texts.fileInfoType(), meta.mime, "file-info:type");
    add(texts.fileInfoSize(), formatBytes(meta.size), "file-info:size");
    add(texts.fileInfoChecksum(), meta.checksumHex(), "file-info:checksum");

    auto *dialog = new AppDialog(texts.fileInfoTitle(), column, okAction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}

QCoro::Task<void> openFileInfo(FileMetaData meta) {
    beforeShowDialog();
    // Built before the wait: GCC 12 destroys a capturing lambda made inside
    // a co_await expression twice.
    QWidget *content =
        guardedDialog([meta](QWidget *parent) { return new FileInfoDialog(meta, parent); });
    co_await DialogRoute::show(QStringLiteral("file-info"), DialogRoute::Kind::modal, content);
}
