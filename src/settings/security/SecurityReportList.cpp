/*
 * Shows the report rows as painted items and lays one real button over a single row at a time. New
 * rows go into the model, and the delegate paints them. Hovering or a change of the current item
 * picks the row through showActionsFor, which drops the old button and builds another, while
 * scrolling and resizing only move the one there is. A choice in its menu goes to the callback
 * given at construction.
 */
#include "settings/security/SecurityReportList.h"

#include "controls/FocusRing.h"
#include "controls/IconPopupMenu.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"
#include "settings/security/SecurityReportItemDelegate.h"
#include "settings/security/SecurityReportListModel.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {
constexpr char32_t moreGlyph = 0xE5D4;
constexpr char32_t rotateGlyph = 0xF053;
constexpr char32_t editGlyph = 0xE3C9;
} // namespace

SecurityReportList::SecurityReportList(OnAction onAction, QWidget *parent)
    : QListView(parent), _model(new SecurityReportListModel(this)),
      _delegate(new SecurityReportItemDelegate(AppContext::intlOf(parent).breached(), this)),
      _onAction(std::move(onAction)) {
    setObjectName(QStringLiteral("security-report:list"));
    setModel(_model);
    setItemDelegate(_delegate);
    // The delegate gives every row the same height at a given width, so the view need not measure
    // thousands of rows one by one.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events arrive only while a mouse button is held, and hovering would
    // not bring up the actions.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    FocusRing::ringRows(this);
}

void SecurityReportList::setRows(std::vector<SecReportRow> rows, const QList<Summary> &folders) {
    // A re-check redraws the list: the reader keeps their place in it.
    const int scrolled = verticalScrollBar()->value();
    // The button belongs to a position in the old rows, so it goes before the model changes under
    // it.
    dropActions();
    _model->setRows(std::move(rows), folders);
    verticalScrollBar()->setValue(scrolled);
}

IconPopupMenu *SecurityReportList::showActionsFor(int row) {
    // With three rows, -1 and 3 both give null, and the button already shown stays as it is.
    if (row < 0 || row >= _model->rowCount())
        return nullptr;
    // The same row keeps its button, so an open menu is not torn down by a repeated request.
    if (_actions && _actionsRow == row) {
        placeActions();
        return _actions;
    }
    dropActions();
    const AppLocalizations &texts = AppContext::intlOf(this);
    const QModelIndex index = _model->index(row);
    const bool enabled = index.data(SecurityReportListModel::ActionsEnabledRole).toBool();
    const SecReportRow chosenRow = _model->row(row);
    // The empty summary never reaches the callback: the model finds no folder in exactly the case
    // where it also reports the actions as disabled.
    const Summary folder = _model->folder(row).value_or(Summary{});

    IconPopupMenu::MenuOptions options;
    options.icon = moreGlyph;
    options.buttonKey = index.data(SecurityReportListModel::ActionsKeyRole).toString();
    options.tooltip = texts.actions();
    options.items = {
        AppMenuEntry{.key = index.data(SecurityReportListModel::RotateKeyRole).toString(),
                     .text = texts.rotatePassword(),
                     .icon = rotateGlyph,
                     .value = int(ReportAction::Rotate),
                     .enabled = enabled},
        AppMenuEntry{.key = index.data(SecurityReportListModel::EditKeyRole).toString(),
                     .text = texts.editSecret(),
                     .icon = editGlyph,
                     .value = int(ReportAction::Edit),
                     .enabled = enabled},
    };
    // The row travels by value: a later redraw never points the menu at
    // another row.
    QPointer<SecurityReportList> self(this);
    options.onSelected = [self, chosenRow, folder, enabled](const QVariant &value) {
        if (self && enabled && self->_onAction)
            self->_onAction(ReportAction(value.toInt()), chosenRow, folder);
    };
    // The viewport is the parent because visualRect answers in viewport coordinates, which then
    // serve as the button's geometry unchanged.
    _actions = new IconPopupMenu(std::move(options), viewport());
    _actions->setEnabled(enabled);
    _actionsRow = row;
    placeActions();
    _actions->show();
    return _actions;
}

void SecurityReportList::dropActions() {
    // Later: the button may be the one whose menu just answered.
    if (_actions) {
        // Deletion waits for the event loop, so hiding takes the button off the screen at once.
        _actions->hide();
        _actions->deleteLater();
    }
    // Cleared now, while the old button still exists, so that a later placeActions cannot show it
    // again.
    _actions = nullptr;
    _actionsRow = -1;
}

void SecurityReportList::placeActions() {
    if (!_actions)
        return;
    const QRect row = visualRect(_model->index(_actionsRow));
    // A position the model no longer has gives an empty rectangle. The button is only hidden, and
    // a later call can show it again.
    if (row.isEmpty()) {
        _actions->hide();
        return;
    }
    const QRect area = SecurityReportItemDelegate::actionsRect(row, layoutDirection());
    QRect button(QPoint(), _actions->sizeHint());
    button.moveCenter(area.center());
    _actions->setGeometry(button);
    _actions->show();
}

void SecurityReportList::mouseMoveEvent(QMouseEvent *event) {
    QListView::mouseMoveEvent(event);
    const QModelIndex under = indexAt(event->position().toPoint());
    // Moves within one row need no work. Over blank space the index is invalid, and the button
    // stays on its last row.
    if (under.isValid() && under.row() != _actionsRow)
        showActionsFor(under.row());
}

void SecurityReportList::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    placeActions();
}

void SecurityReportList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // The button is a widget and not part of the painted rows, so its place is worked out again
    // once the view has moved.
    placeActions();
}

void SecurityReportList::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QListView::currentChanged(current, previous);
    if (current.isValid())
        showActionsFor(current.row());
}
