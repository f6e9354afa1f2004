#pragma once

#include "navigation/FixedListRoute.h"
#include "navigation/FixedRoute.h"

// The routes whose location never changes.
using RootRoute = FixedRoute<"RootRoute", "/">;
using ErrorRoute = FixedRoute<"ErrorRoute", "/error", false>;
using NewAccountRoute = FixedRoute<"NewAccountRoute", "/accounts/new", false>;
using NewAccountCreateRoute = FixedRoute<"NewAccountCreateRoute", "/accounts/new/create", false>;
using NewAccountNameRoute = FixedRoute<"NewAccountNameRoute", "/accounts/new/account-name", false>;
using NewAccountPasswordRoute =
    FixedRoute<"NewAccountPasswordRoute", "/accounts/new/account-password", false>;
using NewAccountConfirmPasswordRoute =
    FixedRoute<"NewAccountConfirmPasswordRoute", "/accounts/new/confirm-password", false>;
using NewAccountConnectRoute = FixedRoute<"NewAccountConnectRoute", "/accounts/new/connect", false>;
using NewAccountImportRoute = FixedRoute<"NewAccountImportRoute", "/accounts/new/import", false>;
using AllSecretsRoute = FixedListRoute<"AllSecretsRoute", "/all-secrets">;
using FavoritesRoute = FixedListRoute<"FavoritesRoute", "/favorites">;
using SearchRoute = FixedListRoute<"SearchRoute", "/search">;
using TransfersRoute = FixedRoute<"TransfersRoute", "/transfers">;
using SettingsRoute = FixedRoute<"SettingsRoute", "/settings">;
using AboutRoute = FixedRoute<"AboutRoute", "/settings/about">;
using ContactRoute = FixedRoute<"ContactRoute", "/settings/contact">;
using SoftwareUpdateRoute = FixedRoute<"SoftwareUpdateRoute", "/settings/update">;
using ShortcutMenuRoute = FixedRoute<"ShortcutMenuRoute", "/settings/shortcut-menu">;
using ThemeRoute = FixedRoute<"ThemeRoute", "/settings/theme">;
using LanguageRoute = FixedRoute<"LanguageRoute", "/settings/language">;
using SecurityAuthenticationRoute =
    FixedRoute<"SecurityAuthenticationRoute", "/settings/security/authentication">;
using SecurityPasswordCheckRoute =
    FixedRoute<"SecurityPasswordCheckRoute", "/settings/security/password-check">;
using SecurityAutoLockRoute = FixedRoute<"SecurityAutoLockRoute", "/settings/security/auto-lock">;
using SecurityReportRoute = FixedRoute<"SecurityReportRoute", "/settings/security/report">;
using SecurityAuthenticatorRoute =
    FixedRoute<"SecurityAuthenticatorRoute", "/settings/security/authenticator">;
using SecurityClipboardRoute = FixedRoute<"SecurityClipboardRoute", "/settings/security/clipboard">;
using AccountManageRoute = FixedRoute<"AccountManageRoute", "/settings/account/manage">;
using AccountReportRoute = FixedRoute<"AccountReportRoute", "/settings/account/manage/report">;
using LogsAppRoute = FixedRoute<"LogsAppRoute", "/settings/logs/app">;
using LogsAuditRoute = FixedRoute<"LogsAuditRoute", "/settings/logs/audit">;
