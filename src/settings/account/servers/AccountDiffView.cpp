#include "settings/account/servers/AccountDiffView.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/AppBannerPresenter.h"
#include "controls/AppIconButton.h"
#include "controls/DividerBetweenExtension.h"
#include "controls/TagChip.h"
#include "controls/Toast.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/AppClipboard.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/StringExtension.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The icon font's "download".
constexpr char32_t downloadGlyph = 0xF090;

QColor onSurface(const QWidget *widget) {
    return widget->palette().color(QPalette::WindowText);
}

// A chip that copies a whole commit while showing its short form.
TagChip *commitChip(const QString &commit, std::optional<QColor> color) {
    auto *chip = new TagChip(StringExtension::shortName(commit), color,
                             [commit] { copyToClipboard(commit); });
    chip->setObjectName(QStringLiteral("diff:commit"));
    chip->setToolTip(commit);
    return chip;
}

bool hasFolder(const SyncStatus &status, const QUuid &id) {
    return std::any_of(status.folders.begin(), status.folders.end(),
                       [&id](const auto &entry) { return entry.first == id; });
}

} // namespace

DiffStatusIcon::DiffStatusIcon(bool inSync, QWidget *parent)
    : GlyphIcon(inSync ? inSyncGlyph : outOfSyncGlyph, parent) {
    setObjectName(inSync ? QStringLiteral("diff:in-sync") : QStringLiteral("diff:out-of-sync"));
    setColor(inSync ? QColor::fromRgba(inSyncColor) : onSurface(this));
}

DiffHeading::DiffHeading(const QString &title, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("diff:heading"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    auto *label = new ElidedLabel(title.toUpper());
    label->setFont(TextStyles::monoSmall());
    layout->addWidget(label);
}

void DiffHeading::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::current().surface1());
}

DiffGroup::DiffGroup(const QString &title, const QList<QWidget *> &rows, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    column->addWidget(new DiffHeading(title));
    column->addSpacing(4);
    for (QWidget *row : rows)
        column->addWidget(row);
}

DiffLine::DiffLine(const QString &label, QMargins margins, QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    row->setSpacing(16);
    auto *text = new ElidedLabel(label);
    text->setObjectName(QStringLiteral("diff:label"));
    text->setFont(TextStyles::monoSmall());
    row->addWidget(text, 1);
    _chips = new QHBoxLayout;
    _chips->setContentsMargins(0, 0, 0, 0);
    _chips->setSpacing(8);
    row->addLayout(_chips);
}

DiffRow::DiffRow(const QString &label, const CommitState &local, const CommitState &remote,
                 QWidget *parent)
    : DiffLine(label, {16, 4, 16, 4}, parent) {
    setObjectName(QStringLiteral("diff:row"));
    const bool inSync = local.commit == remote.commit;
    if (inSync) {
        chips()->addWidget(commitChip(local.commit, std::nullopt));
    } else {
        chips()->addWidget(commitChip(local.commit, onSurface(this)));
        chips()->addWidget(commitChip(remote.commit, onSurface(this)));
    }
    chips()->addWidget(new DiffStatusIcon(inSync));
}

TransfersDiffItem::TransfersDiffItem(const QString &label, const FileTransfersSet &transfers,
                                     QWidget *parent)
    : DiffLine(label, {16, 4, 16, 4}, parent) {
    setObjectName(QStringLiteral("diff:transfers"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    if (!transfers.uploads.isEmpty()) {
        auto *chip = new TagChip(texts.transfersUpload(transfers.uploads.size()),
                                 onSurface(this));
        chip->setObjectName(QStringLiteral("diff:uploads"));
        chips()->addWidget(chip);
    }
    if (!transfers.downloads.isEmpty()) {
        auto *chip = new TagChip(
            texts.transfersDownload(transfers.downloads.size()), onSurface(this));
        chip->setObjectName(QStringLiteral("diff:downloads"));
        chips()->addWidget(chip);
    }
    chips()->addWidget(
        new DiffStatusIcon(transfers.uploads.isEmpty() && transfers.downloads.isEmpty()));
}

FetchRow::FetchRow(User &user, QUuid folderId, Origin server, const QString &name,
                   const CommitState &remote, QWidget *parent)
    : DiffLine(name, {16, 4, 8, 4}, parent) {
    setObjectName(QStringLiteral("diff:fetch:") + folderId.toString(QUuid::WithoutBraces));
    chips()->addWidget(commitChip(remote.commit, onSurface(this)));
    AppIconButton::Options o;
    o.icon = downloadGlyph;
    o.buttonKey = QStringLiteral("diff:recover");
    QPointer<User> guarded(&user);
    o.onPressed = [guarded, folderId, server = std::move(server)] {
        detached(recover(guarded, folderId, server), QStringLiteral("recover a folder"));
    };
    chips()->addWidget(new AppIconButton(std::move(o)));
}

QCoro::Task<void> FetchRow::recover(QPointer<User> user, QUuid folderId, Origin server) {
    if (!user)
        co_return;
    AppBannerPresenter banner;
    auto start = [user, folderId, server]() -> QCoro::Task<void> {
        if (!user)
            co_return;
        QFuture<Summary> recovered = user->account().recoverRemoteFolder(server, folderId);
        co_await recovered;
        if (!user)
            co_return;
        co_await user->loadFolders();
        if (user)
            co_await user->loadDocumentCount();
    };
    const std::optional<bool> done = co_await guardFfiCall(start, banner);
    if (!done || !user)
        co_return;
    Toast::showSuccessMessage(AppContext::intl().folderRecovered());
    FolderRoute(folderId).go();
}

AccountDiffView::AccountDiffView(User &user, const Origin &server, const SyncStatus &local,
                                 const SyncStatus &remote, const FileTransfersSet &transfers,
                                 QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("account-diff"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    QList<QWidget *> groups;

    QList<QWidget *> folders;
    for (const auto &[id, state] : local.folders) {
        const auto onServer =
            std::find_if(remote.folders.begin(), remote.folders.end(),
                         [&id](const auto &entry) { return entry.first == id; });
        if (onServer == remote.folders.end()) {
            // Deliberately untranslated, after the folder's name.
            auto *missing =
                new DiffLine(folderName(user, id) + QStringLiteral(": Remote folder missing"));
            missing->setObjectName(QStringLiteral("diff:missing"));
            folders << missing;
        } else {
            folders << new DiffRow(folderName(user, id), state, onServer->second);
        }
    }
    auto *folderGroup = new DiffGroup(texts.folders(), folders);
    folderGroup->setObjectName(QStringLiteral("diff:folders"));
    groups << folderGroup;

    QList<QWidget *> system{
        new DiffRow(texts.identity(), local.identity, remote.identity),
        new DiffRow(texts.account(), local.account, remote.account),
        new DiffRow(texts.manageDevicesTitle(), local.device, remote.device),
    };
    if (local.files && remote.files)
        system << new DiffRow(texts.files(), *local.files, *remote.files);
    if (!transfers.uploads.isEmpty() || !transfers.downloads.isEmpty())
        system << new TransfersDiffItem(texts.transfers(), transfers);
    auto *systemGroup = new DiffGroup(texts.themeSystemTitle(), system);
    systemGroup->setObjectName(QStringLiteral("diff:system"));
    groups << systemGroup;

    QList<QWidget *> onlyRemote;
    for (const auto &[id, state] : remote.folders)
        if (!hasFolder(local, id))
            onlyRemote << new FetchRow(user, id, server, folderName(user, id), state);
    if (!onlyRemote.isEmpty()) {
        auto *remoteGroup = new DiffGroup(texts.remoteFolders(), onlyRemote);
        remoteGroup->setObjectName(QStringLiteral("diff:remote-folders"));
        groups << remoteGroup;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DividerBetweenExtension::withDividerBetween(column, groups);
}

QString AccountDiffView::folderName(const User &user, const QUuid &id) {
    for (const Summary &folder : user.folders().list())
        if (folder.id == id)
            return folder.name;
    return id.toString(QUuid::WithoutBraces);
}
