#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "secret_forms/SecretFormSubmit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppIconButton;
class SecretActions;
class User;

// The row above a viewed secret: the favourite toggle, the secret's name
// and, unless read-only, the actions menu. The toggle saves at once
// without a toast; a failed save turns it back (the banner says why).
// Control keys: "secret:action-favorite", "secret:title", "secret:actions".
class ViewSecretHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t starGlyph = 0xE838;
    static constexpr QRgb favoriteColor = 0xFFEDC909;

    struct Options {
        Summary folder;
        SecretData secret;
        std::function<void()> onEdit;
        SecretSavedCallback onSaved;
        std::optional<QString> location;
        bool readOnly = false;
    };

    ViewSecretHeader(User &user, Options options, QWidget *parent = nullptr);

    AppIconButton *favoriteButton() const { return _favorite; }

private:
    QCoro::Task<void> saveFavorite(bool favorite);

    QPointer<User> _user;
    Options _options;
    AppIconButton *_favorite;
};
