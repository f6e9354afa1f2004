/*
 * Ties the floating add button to the signed-in user's editor and to the page's location. The
 * constructor hands the button to the base dashboard, sends its clicks to addSecret() and lets
 * editor changes show or hide it through followEditor(). addSecret() is a coroutine: it derives a
 * rule from the page, waits for up to two dialogs and then navigates from the stored location.
 */
#include "shell/DashboardLayoutWithAddSecret.h"

#include "controls/AddSecretFab.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/Detached.h"
#include "model/SecretTypeConvert.h"
#include "model/ports/AppNavigator.h"
#include "model/ports/RouteParseError.h"
#include "model/user/DocumentEditor.h"
#include "model/user/User.h"
#include "navigation/AppRoute.h"
#include "navigation/NewSecretRule.h"
#include "navigation/ParseLocation.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"

#include <QPointer>

namespace {

// No mode at all counts as not editing, the same as viewing; any other mode hides the button.
bool editing(const DocumentEditor &editor) {
    const std::optional<DocumentMode> mode = editor.mode();
    return mode && !std::holds_alternative<ViewMode>(*mode);
}

} // namespace

DashboardLayoutWithAddSecret::DashboardLayoutWithAddSecret(QWidget *child, Options options,
                                                           QWidget *parent)
    : DashboardLayout(child,
                      {.title = options.title,
                       .appBar = options.appBar,
                       .floatingButton = new AddSecretFab({}),
                       .showBack = options.showBack,
                       .onBack = std::move(options.onBack),
                       .bodyScrollsItself = true},
                      parent),
      _summary(std::move(options.summary)), _typeId(options.typeId) {
    AddSecretFab *button = addButton();
    button->setObjectName(QStringLiteral("add-secret"));
    connect(button, &QAbstractButton::clicked, this,
            [this] { detached(addSecret(), QStringLiteral("add a secret")); });
    // The location is the page's own, taken as it is built.
    if (AppNavigator *navigator = AppNavigator::attached())
        _location = navigator->location();
    AppModel *model = AppModelScope::of(parent);
    if (User *user = model ? model->user() : nullptr) {
        connect(&user->editor(), &Notifier::changed, this,
                &DashboardLayoutWithAddSecret::followEditor);
        // The signal reports later changes only, so a page built while an edit is already open
        // sets the button here.
        if (editing(user->editor()))
            button->setShown(false);
    }
}

AddSecretFab *DashboardLayoutWithAddSecret::addButton() const {
    // Valid because the constructor always passes an AddSecretFab as the floating button.
    return static_cast<AddSecretFab *>(floatingButton());
}

void DashboardLayoutWithAddSecret::followEditor() {
    AppModel *model = AppModelScope::of(this);
    User *user = model ? model->user() : nullptr;
    if (user)
        addButton()->setShown(!editing(user->editor()));
}

QCoro::Task<void> DashboardLayoutWithAddSecret::addSecret() {
    // The page may be destroyed while a dialog is open. After each wait this pointer is tested
    // before the coroutine goes on.
    QPointer<DashboardLayoutWithAddSecret> self(this);
    AppModel *model = AppModelScope::of(this);
    User *user = model ? model->user() : nullptr;
    if (!user)
        co_return;
    // Copied before the first wait, so setLocation() during a dialog does not move where the
    // secret is opened.
    const QString location = _location;
    const NewSecretRule rule = NewSecretRule::forPage(_summary, _typeId, user->folders());
    std::optional<SecretType> type = rule.type;
    std::optional<Kind> contactKind;
    if (rule.askContactKind) {
        // Closing a dialog without a choice ends the whole action. When the rule asks for both,
        // the contact kind comes first.
        std::optional<Kind> chosen = co_await openContactTypeDialog(this);
        if (!chosen || !self)
            co_return;
        contactKind = chosen;
    }
    if (rule.askSecretType) {
        std::optional<SecretType> chosen = co_await openSecretTypeDialog(this);
        if (!chosen || !self)
            co_return;
        type = chosen;
    }
    AppRoutePtr route;
    try {
        route = parseLocation(location, true);
    } catch (const RouteParseError &) {
        // Not a list page: there is nowhere to add the secret.
        co_return;
    }
    // The type is still empty when the rule neither names one nor asks for it; type id 1 is used
    // then.
    route->goNewMethod(type.value_or(fromSecretTypeId(1)), contactKind);
}
