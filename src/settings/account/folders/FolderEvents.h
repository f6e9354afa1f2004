#pragma once

#include "ffi/api/types/EventLogData.h"
#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <functional>

class FolderEventsModel;
class QCheckBox;
class QMenu;
class QStackedLayout;
class QToolButton;
class User;

enum class FolderEventAction { timeTravel, copyCommit };

// The events of a folder's log with an actions menu per row.
class FolderEventsList : public QListView {
    Q_OBJECT
public:
    explicit FolderEventsList(FolderEventsModel *model, QWidget *parent = nullptr);

    // Opens the row's actions menu under its button; the menu is shown
    // without blocking.
    QMenu *openActions(int row);

signals:
    void actionChosen(int row, FolderEventAction action);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Enter, Space and the menu key open the current row's actions.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    // The actions button's tooltip.
    bool viewportEvent(QEvent *event) override;

private:
    FolderEventsModel *_model;
};

// The history of one folder: its root commit, the Reverse switch and the
// events, newest first unless Reverse is cleared. Both are asked of the core
// library afresh on every change of the switch; only the newest request's
// answer is shown.
class FolderEvents : public QWidget {
    Q_OBJECT
public:
    using TimeTravel = std::function<void(QWidget *context, const Summary &folder,
                                          const EventLogData &event, const QString &location)>;

    FolderEvents(User &user, Summary folder, TimeTravel timeTravel, QWidget *parent = nullptr);

    bool reverse() const { return _reverse; }
    void setReverse(bool reverse);
    FolderEventsModel *model() const { return _model; }
    FolderEventsList *list() const { return _list; }

    void run(int row, FolderEventAction action);

signals:
    // The newest request has been answered (shown or failed).
    void loaded();

private:
    void reload();
    static QCoro::Task<void> load(QPointer<FolderEvents> self, quint64 request);
    void showError(QWidget *view);

    QPointer<User> _user;
    Summary _folder;
    TimeTravel _timeTravel;
    bool _reverse = true;
    quint64 _request = 0;
    QString _rootCommit;
    FolderEventsModel *_model;
    QWidget *_header;
    QCheckBox *_reverseBox;
    QToolButton *_rootButton;
    QStackedLayout *_body;
    FolderEventsList *_list;
    QWidget *_pending;
    QWidget *_failure = nullptr;
};
