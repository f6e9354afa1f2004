#include "settings/danger_zone/DangerZoneFlow.h"

#include "model/user/User.h"

#include <QVBoxLayout>

DangerZoneFlow::DangerZoneFlow(DangerZoneContext context, QWidget *parent)
    : QWidget(parent), _context(std::move(context)), _banner(this) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // A notification of the account (a sync, a rename) refreshes the flow;
    // the step shown stays as it is.
    if (_context.user)
        connect(_context.user.data(), &Notifier::changed, this, &DangerZoneFlow::refresh);
}

void DangerZoneFlow::refresh() {
    if (!_context.user)
        return;
    const int step = currentStep();
    if (step == _shownStep && _view)
        return;
    _banner.remove();
    if (_view) {
        _view->hide();
        _view->deleteLater();
    }
    _shownStep = step;
    _view = buildStep(step);
    _column->addWidget(_view);
}
