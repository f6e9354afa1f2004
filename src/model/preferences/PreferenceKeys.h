#pragma once

#include <QString>

// The keys of the account preferences in the core library's store.
namespace PreferenceKeys {

inline QString autoLockTimeout() {
    return QStringLiteral("autolock.timeout");
}
inline QString clipboardTimeout() {
    return QStringLiteral("clipboard.timeout");
}
inline QString themeId() {
    return QStringLiteral("theme.id");
}
inline QString hashCheckEnabled() {
    return QStringLiteral("hashcheck.enabled");
}
inline QString hashCheckServer() {
    return QStringLiteral("hashcheck.server");
}
inline QString verifyAnySecret() {
    return QStringLiteral("authentication.verification.anySecret");
}
inline QString authenticatorEnabled() {
    return QStringLiteral("authenticator.enabled");
}
inline QString shortcutTypeItems() {
    return QStringLiteral("menu.shortcutTypeItems");
}
inline QString gridView() {
    return QStringLiteral("layout.gridView");
}
inline QString deviceSignin() {
    return QStringLiteral("authentication.signin.device");
}
inline QString multiFactorSignin() {
    return QStringLiteral("authentication.signin.multiFactor");
}
inline QString preferDeviceVerification() {
    return QStringLiteral("authentication.verification.preferDevice");
}
inline QString softwareUpdateChannel() {
    return QStringLiteral("software-update.channel");
}

} // namespace PreferenceKeys
