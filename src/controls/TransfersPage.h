#pragma once

#include "model/ports/AnimatedListState.h"

#include <QPointer>
#include <QWidget>

class ListKeyRegistry;
class QLabel;
class QListView;
class QTimer;
class TransferRowDelegate;
class TransfersModel;
class User;
class ScreenFactories;

// The signed-in account's file transfers, newest first, each row following
// its request; "No active file transfers" while there are none. The user
// model animates rows in and out through the list key it is mounted under.
class TransfersPage : public QWidget, public AnimatedListState {
    Q_OBJECT
public:
    TransfersPage(User &user, ListKeyRegistry &lists, QWidget *parent = nullptr);
    ~TransfersPage() override;

    void addItem(int index) override;
    void removeItem(int index) override;

    TransfersModel *model() const { return _model; }
    QListView *view() const { return _view; }
    TransferRowDelegate *delegate() const { return _delegate; }

    // What the row's button does: cancel or remove.
    void press(int row);

    // Builds the page for "/transfers" inside the signed-in user's scope.
    static void registerScreen(ScreenFactories &factories);

private:
    void refresh();
    void tickBusyBars();

    QPointer<User> _user;
    ListKeyRegistry &_lists;
    TransfersModel *_model;
    QListView *_view;
    TransferRowDelegate *_delegate;
    QLabel *_empty;
    QTimer *_busyTimer;
    double _busyPhase = 0;
};
