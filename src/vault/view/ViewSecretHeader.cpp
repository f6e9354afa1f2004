/*
 * Shows the favourite toggle, the name and the actions menu of a secret, and saves the toggle
 * itself. A click starts saveFavorite(), which sends the whole secret with one changed mark and
 * reports success through the same onSaved callback that the menu gets. The header doesn't update
 * its own copy of the secret; it relies on its owner to draw the result anew.
 */
#include "vault/view/ViewSecretHeader.h"

#include "controls/AppIconButton.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "secret_actions/SecretActions.h"
#include "vault/view/SecretActions.h"
#include "vault/view/SecretExtraActions.h"

#include <QHBoxLayout>

ViewSecretHeader::ViewSecretHeader(User &user, Options options, QWidget *parent)
    : QWidget(parent), _user(&user), _options(std::move(options)) {
    setObjectName(QStringLiteral("secret:header"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(8);

    AppIconButton::Options star;
    star.icon = starGlyph;
    star.selectedIcon = starGlyph;
    star.buttonKey = QStringLiteral("secret:action-favorite");
    star.tooltip = texts.favoriteTooltip();
    star.isSelected = _options.secret.meta.favorite;
    star.selectedColor = QColor::fromRgba(favoriteColor);
    star.disabled = _options.readOnly;
    // The click handler can't wait for the save, so the coroutine runs detached.
    star.onToggle = [this](bool selected) {
        detached(saveFavorite(selected), QStringLiteral("save the favourite mark"));
    };
    _favorite = new AppIconButton(star, this);
    row->addWidget(_favorite);

    auto *title = new ElidedLabel(_options.secret.meta.label, this);
    title->setObjectName(QStringLiteral("secret:title"));
    QFont font = title->font();
    // A 10 point font becomes 16 points.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    title->setFont(font);
    // The stretch gives the title all the spare width and keeps the menu at the right edge.
    row->addWidget(title, 1);

    if (!_options.readOnly) {
        SecretActions::Options menu;
        menu.folder = _options.folder;
        menu.secret = _options.secret;
        menu.extraActions = getExtraActions(parent, user, _options.folder, _options.secret);
        menu.onEdit = _options.onEdit;
        menu.onSaved = _options.onSaved;
        menu.location = _options.location;
        row->addWidget(new SecretActions(user, std::move(menu), this));
    }
}

QCoro::Task<void> ViewSecretHeader::saveFavorite(bool favorite) {
    // Both pointers are copied into the coroutine, because the header and its members may be gone
    // when the save returns.
    QPointer<ViewSecretHeader> self(this);
    QPointer<User> user = _user;
    if (!user)
        co_return;
    UpdateSecretRequest request;
    request.user = user;
    // Without a fixed location the router's is taken at the moment of the click.
    request.location = _options.location.value_or(AppContext::location());
    request.folder = _options.folder;
    request.secretData = _options.secret;
    // The metadata is copied and only the mark changed. The destination is the secret's present
    // folder, so the save moves nothing.
    request.meta = _options.secret.meta;
    request.meta.favorite = favorite;
    request.secret = _options.secret.secret;
    request.destination = _options.folder;
    // Keeps the callback should the header go while the save runs.
    const SecretSavedCallback onSaved = _options.onSaved;
    std::optional<SavedSecret> saved = co_await updateSecretQuiet(std::move(request));
    if (!saved) {
        // The banner tells why; the toggle shows what is stored.
        if (self)
            self->_favorite->setSelected(!favorite);
        co_return;
    }
    // The owner is told only while the header still exists. Its callback may replace this header,
    // so nothing after it uses self.
    if (self && onSaved)
        onSaved(saved->folder, saved->secret);
    // The counts are reloaded even if the header has gone, as long as the user is there.
    if (user)
        inBackground(user->loadDocumentCount(), QStringLiteral("reload document counts"));
}
