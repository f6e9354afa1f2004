/*
 * Makes the AppModel reachable from widgets: code passes its own widget to of() and gets null
 * without a scope.
 */
#include "model/AppModelScope.h"

#include "model/ScopeLookup.h"

AppModelScope::AppModelScope(AppModel *model, QWidget *parent) : QWidget(parent), _model(model) {}

void AppModelScope::setChild(QWidget *child) {
    scope_lookup::setOnlyChild(this, child);
}

AppModel *AppModelScope::of(const QWidget *widget) {
    const auto *scope = scope_lookup::nearest<AppModelScope>(widget);
    return scope ? scope->model() : nullptr;
}
