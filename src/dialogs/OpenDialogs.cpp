#include "dialogs/OpenDialogs.h"

#include "controls/UserGuard.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/GenericAlertDialog.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "router/RootNavigator.h"

#include <stdexcept>

QWidget *guardedDialog(std::function<QWidget *(QWidget *parent)> build) {
    RootNavigator *navigator = RootNavigator::main();
    AppModel *model = navigator ? AppModelScope::of(navigator) : nullptr;
    if (!model)
        throw std::logic_error("the main navigator stands outside the application model's scope");
    auto *guard = new UserGuard(model->authenticated(), std::move(build));
    guard->setObjectName(QStringLiteral("dialog:user-guard"));
    return guard;
}

QCoro::Task<void> openAlert(QString title, QWidget *content) {
    beforeShowDialog();
    std::any closed = co_await DialogRoute::show(QStringLiteral("alert"), DialogRoute::Kind::modal,
                                                 new GenericAlertDialog(title, content));
    Q_UNUSED(closed)
}
