/*
 * Joins the model, view and delegate into the transfers page and carries out the row buttons. A
 * change in the user's list leads to sync and then refresh, and height steps of the model reach
 * the view as size hint changes. A press acts only on the user's transfers; the row itself goes
 * when the list next changes. A timer moves the busy bars and runs only while there are rows in
 * retry.
 */
#include "controls/TransfersPage.h"

#include "controls/ControlCatalogue.h"
#include "controls/TransferRowDelegate.h"
#include "controls/TransfersListView.h"
#include "controls/TransfersModel.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/ListKeyRegistry.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "navigation/ScreenFactories.h"

#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A pending row goes once the core library has taken the cancel; a refused
// cancel leaves it (the failure is a toast).
QCoro::Task<void> cancelThenRemove(QPointer<User> user, uint64_t requestId) {
    // The user is held by a QPointer and tested again after the wait, since it can be destroyed
    // while the coroutine is suspended.
    if (!user)
        co_return;
    // If this throws, the removal below is not reached and the row stays.
    co_await user->cancelTransfer(requestId);
    if (user)
        user->removeTransfer(requestId);
}
} // namespace

TransfersPage::TransfersPage(User &user, ListKeyRegistry &lists, QWidget *parent)
    : QWidget(parent), _user(&user), _lists(lists),
      _model(new TransfersModel(
          user.messages().progress(),
          [this]() -> const AppLocalizations & { return controlCatalogue(this); }, this)),
      _view(new TransfersListView(this)), _delegate(new TransferRowDelegate(this)),
      _empty(new QLabel(this)), _busyTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("TransfersPage"));
    _view->setObjectName(QStringLiteral("transfers-list"));
    _view->setModel(_model);
    _view->setItemDelegate(_delegate);
    _view->setMouseTracking(true);
    _view->setFrameShape(QFrame::NoFrame);
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _view->setFocusPolicy(Qt::NoFocus);
    _view->viewport()->setAutoFillBackground(false);
    _empty->setObjectName(QStringLiteral("no-active-transfers"));
    _empty->setTextFormat(Qt::PlainText);
    _empty->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_view, 1);
    layout->addWidget(_empty, 1);

    // Forwarded signal to signal, so the view asks for the row's new size at each animation step.
    connect(_model, &TransfersModel::rowHeightChanged, _delegate,
            &TransferRowDelegate::sizeHintChanged);
    connect(_model, &TransfersModel::rowHeightChanged, this, &TransfersPage::refresh);
    connect(_model, &TransfersModel::rowsRemoved, this, &TransfersPage::refresh);
    connect(_model, &TransfersModel::rowsInserted, this, &TransfersPage::refresh);
    // The timer is started here and stops itself in tickBusyBars once no row is in retry.
    connect(_model, &TransfersModel::dataChanged, this, [this] {
        if (_model->hasBusyRows() && !_busyTimer->isActive())
            _busyTimer->start();
    });
    connect(_delegate, &TransferRowDelegate::buttonPressed, this,
            [this](const QModelIndex &index) { press(index.row()); });
    connect(&user.messages().progress(), &ProgressMessagesNotifier::changed, this, [this] {
        _model->sync();
        refresh();
    });
    // With steps of 0.02, a busy bar crosses its track in 50 ticks of 30 ms, about 1.5 seconds.
    _busyTimer->setInterval(30);
    connect(_busyTimer, &QTimer::timeout, this, &TransfersPage::tickBusyBars);

    // Paired with the detach in the destructor, which must name the same key.
    _lists.attach(ListKey::transfersProgressList, this);
    refresh();
}

TransfersPage::~TransfersPage() {
    _lists.detach(ListKey::transfersProgressList, this);
}

// The index is not needed, because sync compares the whole list. If the notifier's change signal
// has already brought the row in, this call finds nothing to add.
void TransfersPage::addItem(int) {
    _model->sync();
    refresh();
}

void TransfersPage::removeItem(int) {
    _model->sync();
    refresh();
}

// The status decides the action: a pending request is cancelled and then removed, a failed or
// finished one is just removed, and one in progress or retry is only cancelled, its row staying
// until the list drops it. A row without a button does nothing.
void TransfersPage::press(int row) {
    const TransferState *status = _model->status(row);
    if (!_user || !status || _model->isLeaving(row))
        return;
    // Copied now, since the row number may mean another row by the time a cancel completes.
    const uint64_t requestId = _model->requestId(row);
    if (std::holds_alternative<TransferPending>(*status)) {
        inBackground(cancelThenRemove(_user, requestId), QStringLiteral("cancel a file transfer"));
    } else if (std::holds_alternative<TransferFailure>(*status) ||
               std::holds_alternative<TransferDone>(*status)) {
        _user->removeTransfer(requestId);
    } else if (!_model->index(row).data(TransfersModel::ButtonTooltipRole).toString().isEmpty()) {
        inBackground(_user->cancelTransfer(requestId), QStringLiteral("cancel a file transfer"));
    }
}

void TransfersPage::refresh() {
    // Judged by the user's list and not by the model's rows, which may still include leaving ones.
    const bool empty = !_user || _user->messages().progress().transfers().isEmpty();
    _empty->setText(controlCatalogue(this).noActiveTransfers());
    _empty->setVisible(empty);
    // While the text shows, the list keeps only the height of the rows still
    // animating out.
    if (empty) {
        // Runs again at each height step. One last row at factor 0.5 gives the list 33 pixels, and
        // the height reaches 0 as the row goes, so the empty text gains the space gradually.
        int height = 0;
        for (int row = 0; row < _model->rowCount(); ++row)
            height += _view->sizeHintForRow(row);
        _view->setFixedHeight(height);
    } else {
        // Undoes setFixedHeight, which sets both limits.
        _view->setMinimumHeight(0);
        _view->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TransfersPage::tickBusyBars() {
    const QList<int> busy = _model->busyRows();
    if (busy.isEmpty()) {
        _busyTimer->stop();
        return;
    }
    // Wraps to stay below 1, the range the delegate expects.
    _busyPhase = std::fmod(_busyPhase + 0.02, 1.0);
    _delegate->setBusyPhase(_busyPhase);
    // Repaints only the rows with a busy bar, leaving the rest of the list alone.
    for (int row : busy)
        _view->viewport()->update(_view->visualRect(_model->index(row)));
}

void TransfersPage::registerScreen(ScreenFactories &factories) {
    factories.registerScreen(QStringLiteral("TransfersPage"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 // Without a user in scope there is nothing to list, so an empty
                                 // widget takes the page's place.
                                 User *user = UserScope::of(parent);
                                 if (!user)
                                     return new QWidget(parent);
                                 return new TransfersPage(*user, ListKeyRegistry::global(), parent);
                             });
}
