#include "onboarding/dialogs/PairAcceptDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/AppDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/ChooseDeviceType.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/StandardActions.h"
#include "forms/FormKeys.h"
#include "forms/FormWidgetState.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "onboarding/dialogs/AcceptChooseDeviceMessage.h"
#include "onboarding/dialogs/PairAcceptFlows.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QCoro::Task<void> submitUrlForm() {
    FormWidgetState *form = FormKeys::urlForm().currentState();
    if (!form)
        co_return;
    // The flow marks the URL taken itself (urlTaken), whichever way the
    // form was submitted.
    const bool submitted = co_await form->submit();
    Q_UNUSED(submitted)
}
} // namespace

PairAcceptDialog::PairAcceptDialog(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pair-accept-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &texts = controlCatalogue(parent ? parent : RootNavigator::main());
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("pair-accept:body"));
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(0, 0, 0, 0);
    _submit = new QPushButton;
    _submit->setObjectName(QStringLiteral("pair-accept:submit"));
    _submit->setDefault(true);
    connect(_submit, &QPushButton::clicked, this, &PairAcceptDialog::press);
    auto *dialog = new AppDialog(texts.connectDeviceTitle(), DialogColumn::scrolled(body, 420, 420),
                                 standardActions({}, std::nullopt, _submit));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
    rebuild();
}

PairAcceptFlow *PairAcceptDialog::flow() const {
    return _flow;
}

void PairAcceptDialog::refreshLabel() {
    // Once the accept runs, this device waits for the other one and the
    // dialog closes by itself when the account is in; only Cancel, which
    // stops the pairing, is offered meanwhile.
    const bool accepting = (_type == DeviceType::Desktop && _linkAccepted) ||
                           (_type == DeviceType::Mobile && _serverAccepted);
    _submit->setText(controlCatalogue(this).next());
    _submit->setVisible(!accepting);
}

void PairAcceptDialog::press() {
    if (!_typeConfirmed) {
        _typeConfirmed = true;
        rebuild();
    } else if ((_type == DeviceType::Desktop && !_linkAccepted) ||
               (_type == DeviceType::Mobile && !_serverAccepted)) {
        detached(submitUrlForm(), QStringLiteral("pairing url form"));
    }
}

void PairAcceptDialog::rebuild() {
    refreshLabel();
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    if (!_typeConfirmed) {
        _content = new ChooseDeviceType(
            [this](DeviceType type) {
                _type = type;
                refreshLabel();
            },
            true, new AcceptChooseDeviceMessage, _type);
    } else {
        if (_type == DeviceType::Desktop)
            _flow = new TextFlow;
        else
            _flow = new InvertedFlow;
        connect(_flow, &PairAcceptFlow::urlTaken, this, [this] {
            if (_type == DeviceType::Desktop)
                _linkAccepted = true;
            else
                _serverAccepted = true;
            refreshLabel();
        });
        _content = _flow;
    }
    _column->addWidget(_content);
}

QCoro::Task<void> openPairAcceptDialog() {
    beforeShowDialog();
    QCoro::Task<std::any> showing = DialogRoute::show(
        QStringLiteral("pair-accept"), DialogRoute::Kind::general, new PairAcceptDialog);
    std::any closed = co_await std::move(showing);
    Q_UNUSED(closed)
}

void PairAcceptDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        event->accept();
        DialogRoute::closeFrom(this);
        return;
    }
    QWidget::keyPressEvent(event);
}
