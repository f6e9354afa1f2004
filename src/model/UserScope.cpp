/*
 * Leaves both placing the single child and finding the scope around a widget to the scope_lookup
 * helpers.
 */
#include "model/UserScope.h"

#include "model/ScopeLookup.h"

UserScope::UserScope(User *user, QWidget *parent) : QWidget(parent), _user(user) {}

void UserScope::setChild(QWidget *child) {
    scope_lookup::setOnlyChild(this, child);
}

User *UserScope::of(const QWidget *widget) {
    const auto *scope = scope_lookup::nearest<UserScope>(widget);
    return scope ? scope->user() : nullptr;
}
