#pragma once

#include "ffi/api/types/SecReportRow.h"
#include "controls/IconPopupMenu.h"
#include "ffi/api/types/Summary.h"

#include <QListView>
#include <QPointer>

#include <functional>
#include <vector>

class SecurityReportItemDelegate;
class SecurityReportListModel;

// The two actions of a report row's menu.
enum class ReportAction { Rotate, Edit };

// The listed rows of the security report: a view over SecurityReportListModel
// painted by SecurityReportItemDelegate, so that thousands of rows cost no
// widget each. One actions button ("security-report:<i>:actions") floats
// over the row under the pointer or with the focus; its menu offers Rotate
// and Edit, disabled for a row whose folder the account does not have.
class SecurityReportList : public QListView {
    Q_OBJECT
public:
    // Runs a chosen action with the row and its folder, both as they were
    // when the menu opened.
    using OnAction = std::function<void(ReportAction, const SecReportRow &, const Summary &)>;

    SecurityReportList(OnAction onAction, QWidget *parent = nullptr);

    SecurityReportListModel *reportModel() const { return _model; }
    void setRows(std::vector<SecReportRow> rows, const QList<Summary> &folders);

    // Puts the actions button over the row and answers it; null for a
    // position the list does not have.
    IconPopupMenu *showActionsFor(int row);
    IconPopupMenu *actionsButton() const { return _actions; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void placeActions();
    void dropActions();

    SecurityReportListModel *_model;
    SecurityReportItemDelegate *_delegate;
    OnAction _onAction;
    QPointer<IconPopupMenu> _actions;
    int _actionsRow = -1;
};
