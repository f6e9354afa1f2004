#include "secret_forms/fields/ReadOnlyMenuItems.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/FileBuffer.h"
#include "model/GuardFfiCall.h"
#include "model/UserScope.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "secret_actions/ActionSupport.h"
#include "secret_forms/dialogs/FileInfoDialog.h"
#include "secret_forms/dialogs/ImagePreviewDialog.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr char32_t imageGlyph = 0xE3F4;
constexpr char32_t infoGlyph = 0xE88E;
constexpr char32_t downloadGlyph = 0xE2C4;

PopupMenuCallback entry(QString key, QString text, char32_t icon, std::function<void()> action) {
    PopupMenuCallback callback;
    callback.callback = std::move(action);
    callback.itemBuilder = [key = std::move(key), text = std::move(text), icon] {
        AppMenuEntry item;
        item.key = key;
        item.text = text;
        item.icon = icon;
        return item;
    };
    return callback;
}

MenuValueGetter now(std::function<QString()> getter) {
    return menuValueNow(std::move(getter));
}

} // namespace

PopupMenuCallback copyValueMenuDate(QWidget *context, std::optional<QDateTime> date,
                                    std::function<QString(const QDateTime &)> format) {
    const QString text = date ? format(*date) : QString();
    return copyValueMenuItem(context, now([text] { return text; }));
}

QList<PopupMenuCallback> keyValuePopupMenu(QWidget *context, std::function<QString()> labelGetter,
                                           std::function<QString()> valueGetter,
                                           QList<PopupMenuCallback> before,
                                           QList<PopupMenuCallback> after) {
    const AppLocalizations &texts = controlCatalogue(context);
    QList<PopupMenuCallback> items = std::move(before);
    items.append(copyValueMenuItem(context, now(valueGetter)));
    items.append(copyValueMenuItem(context, now(labelGetter), texts.copyLabel(),
                                   QStringLiteral("view-secret:copy-label")));
    items.append(copyValueMenuItem(context, now([labelGetter, valueGetter] {
                                       return labelGetter() + QLatin1Char('=') + valueGetter();
                                   }),
                                   texts.copyBoth(), QStringLiteral("view-secret:copy-both")));
    items.append(std::move(after));
    return items;
}

QList<PopupMenuCallback>
getFilePopupMenuItems(QWidget *context, std::optional<FileMetaData> meta,
                      std::function<void(const FileMetaData &)> onViewImage) {
    if (!meta)
        return {};
    const AppLocalizations &texts = controlCatalogue(context);
    QList<PopupMenuCallback> items;
    const QString checksum = meta->checksumHex();
    items.append(copyValueMenuItem(context, now([checksum] { return checksum; }),
                                   texts.copyChecksum(),
                                   QStringLiteral("view-secret:file-copy-checksum")));
    const FileMetaData facts = *meta;
    QPointer<QWidget> guarded(context);
    if (facts.isSupportedImageType())
        items.append(entry(QStringLiteral("view-secret:file-view-image"), texts.viewImage(),
                           imageGlyph, [facts, guarded, onViewImage] {
                               // After the menu has closed.
                               QTimer::singleShot(0, [facts, guarded, onViewImage] {
                                   if (guarded && onViewImage)
                                       onViewImage(facts);
                               });
                           }));
    items.append(
        entry(QStringLiteral("view-secret:file-get-info"), texts.getInfo(), infoGlyph, [facts] {
            QTimer::singleShot(
                0, [facts] { detached(openFileInfo(facts), QStringLiteral("file info")); });
        }));
    return items;
}

PopupMenuCallback getFileDownloadMenuItem(QWidget *context, User *user, Summary folder,
                                          SecretData secretData) {
    QPointer<User> owner(user);
    QPointer<QWidget> guarded(context);
    return entry(QStringLiteral("view-secret:file-download"), controlCatalogue(context).download(),
                 downloadGlyph, [owner, guarded, folder, secretData] {
                     User *signedIn = owner ? owner.data() : UserScope::of(guarded);
                     if (signedIn)
                         downloadFileBuffer(secret_actions::accountContext(*signedIn, guarded),
                                            folder, secretData);
                 });
}

QCoro::Task<void> viewFileImage(QPointer<QWidget> context, QPointer<User> owner, Summary folder,
                                SecretData data, FileMetaData meta) {
    static AppBannerPresenter banner;
    User *user = owner ? owner.data() : UserScope::of(context);
    if (!user)
        co_return;
    AccountContext account = secret_actions::accountContext(*user, context);
    // Each starter is named first: GCC 12 destroys a capturing lambda made
    // inside a co_await expression twice.
    auto load = [account, folder, data] { return loadFileBuffer(account, folder, data); };
    std::optional<std::optional<QByteArray>> bytes = co_await guardFfiCall(std::move(load), banner);
    if (!bytes || !*bytes)
        co_return;
    QByteArray image = std::move(**bytes);
    auto show = [meta, image] { return openFileImageDialog(meta, image); };
    co_await guardFfiCall(std::move(show), banner);
}
