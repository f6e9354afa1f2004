/*
 * Shows a folder's event log: a header with an order checkbox and the root commit, above a list
 * whose rows are painted by a delegate. Each reload() starts a load(), which fetches the metadata
 * first and the events second, and fills the header, the model and the stacked body as the answers
 * arrive. Reloads are numbered through `_request`, and a load that is no longer the latest stops
 * after its wait. A choice in a row's menu travels from the list through actionChosen to
 * FolderEvents::run, which copies the commit or calls the time travel callback.
 */
#include "settings/account/folders/FolderEvents.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/LoadingIndicator.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/AppClipboard.h"
#include "icons/ContextMenuRegion.h"
#include "icons/GlyphIconEngine.h"
#include "icons/IconFont.h"
#include "icons/MenuPlacement.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/TextHelpers.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/account/folders/FolderEventsModel.h"

#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int eventRowHeight = 64;
constexpr int actionsWidth = 40;
constexpr char32_t actionsGlyph = 0xE5D3;

// The actions button is painted and is not a widget, so painting, hit testing, the tooltip and the
// menu's position all have to use this one rectangle. For a row 300 wide and 64 high at 0,0 the
// inner area spans x 16 to 283, and the button takes x 244 to 283 and y 8 to 55. In a
// right-to-left view it takes x 16 to 55.
QRect actionsRect(const QRect &row, bool rtl) {
    const QRect inner = row.adjusted(16, 8, -16, -8);
    QRect area(0, inner.top(), actionsWidth, inner.height());
    // QRect::right() is the last pixel inside the rectangle, hence the added 1.
    area.moveLeft(rtl ? inner.left() : inner.right() - actionsWidth + 1);
    return area;
}

// Paints a whole row without child widgets: the icon at the leading edge, two lines of text, and
// the actions button at the trailing edge. It mirrors the positions itself for right-to-left
// views.
class FolderEventDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        // The same size for every index, which the list's setUniformItemSizes(true) depends on.
        return {240, eventRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // The view's painter serves other rows too, so the fonts, pens and render hint set below
        // must be undone by the restore at the end.
        painter->save();
        const bool rtl = option.direction == Qt::RightToLeft;
        const QRect inner = option.rect.adjusted(16, 8, -16, -8);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
        const int iconSize = 24;
        // Centres the icon vertically: the inner height is 64 - 16 = 48, so the icon starts (48 -
        // 24) / 2 = 12 below the inner top.
        QRect icon(0, inner.top() + (inner.height() - iconSize) / 2, iconSize, iconSize);
        icon.moveLeft(rtl ? inner.right() - iconSize + 1 : inner.left());
        painter->setFont(IconFont::font(iconSize));
        painter->setPen(QColor::fromRgba(FolderEventsModel::iconColor));
        painter->drawText(icon, Qt::AlignCenter,
                          IconFont::text(index.data(FolderEventsModel::IconRole).toUInt()));
        const QRect actions = actionsRect(option.rect, rtl);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(actions, Qt::AlignCenter, IconFont::text(actionsGlyph));
        // The current row's actions button is where Enter, Space and the
        // menu key act: it carries the focus ring.
        if (option.state & QStyle::State_HasFocus) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(ThemeColors::current().focusRingColor(), 2));
            painter->setBrush(Qt::NoBrush);
            // The button area is 40 by 48, so the circle measures 38. Its pen, 2 wide, is centred
            // on the outline and adds 1 on each side, which just fills the 40.
            const int side = qMin(actions.width(), actions.height()) - 2;
            QRect ring(0, 0, side, side);
            ring.moveCenter(actions.center());
            painter->drawEllipse(QRectF(ring));
        }

        // Leaves 8 between the icon and the text and 16 between the text and the button. In a row
        // 300 wide the text spans x 48 to 227, and the button starts at 244. The right-to-left
        // case swaps the two margins.
        QRect text = inner.adjusted(iconSize + 8, 0, -(actionsWidth + 16), 0);
        if (rtl)
            text = inner.adjusted(actionsWidth + 16, 0, -(iconSize + 8), 0);
        // The side as it is seen: the painter of a right-to-left view would
        // otherwise mirror it back to the actions' side.
        const Qt::Alignment side = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
        QFont labelFont = option.font;
        labelFont.setWeight(QFont::Medium);
        painter->setFont(labelFont);
        const QFontMetrics labelMetrics(labelFont);
        // The upper half is bottom-aligned and the lower half top-aligned, so the two lines meet
        // at the middle of the row.
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
        const QString label = index.data().toString();
        painter->drawText(top, side | Qt::AlignBottom | Qt::TextSingleLine,
                          labelMetrics.elidedText(label, Qt::ElideRight, top.width()));
        // The secret's name after the kind, in the text's own weight: with
        // several secrets in a folder, the kind alone does not say which
        // one changed.
        const QString secret = index.data(FolderEventsModel::SecretRole).toString();
        // The name starts 12 after the label. With 180 available, a label 80 wide leaves 88 for
        // the name; a label of 168 or more leaves no room, and the name is not drawn.
        const int used = labelMetrics.horizontalAdvance(label) + 12;
        if (!secret.isEmpty() && used < top.width()) {
            const QFontMetrics nameMetrics(option.font);
            QRect name = top.adjusted(used, 0, 0, 0);
            if (rtl)
                name = top.adjusted(0, 0, -used, 0);
            painter->setFont(option.font);
            painter->drawText(name, side | Qt::AlignBottom | Qt::TextSingleLine,
                              nameMetrics.elidedText(secret, Qt::ElideRight, name.width()));
        }
        QFont timeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        timeFont.setPointSizeF(option.font.pointSizeF() * 0.85);
        painter->setFont(timeFont);
        painter->setPen(ThemeColors::current().textSecondary());
        // QRect::bottom() is the last row of pixels inside the upper half, so the lower half
        // starts one further down.
        const QRect bottom(text.left(), top.bottom() + 1, text.width(), text.height() / 2);
        painter->drawText(bottom, side | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(FolderEventsModel::TimeRole).toString());
        painter->restore();
    }
};

// Core call 92.
QCoro::Task<EventLogMeta> loadMeta(QPointer<User> user, Summary folder) {
    // A user that is gone ends the call with an exception, which load() catches like any other
    // failure.
    if (!user)
        throw TaskCancelled();
    EventLogMeta meta = co_await user->account().loadEventLogMeta(folder);
    co_return meta;
}

// Core call 93.
QCoro::Task<EventLogs> loadEvents(QPointer<User> user, Summary folder, bool reverse) {
    // Checked separately from loadMeta, because the user can go between the two calls.
    if (!user)
        throw TaskCancelled();
    EventLogs events = co_await user->account().loadEventLogs(folder, reverse);
    co_return events;
}

} // namespace

FolderEventsList::FolderEventsList(FolderEventsModel *model, QWidget *parent)
    : QListView(parent), _model(model) {
    setObjectName(QStringLiteral("folder-events"));
    setModel(model);
    setItemDelegate(new FolderEventDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Rows are not selected; the current index alone says which row the keys act on.
    setSelectionMode(QAbstractItemView::NoSelection);
}

void FolderEventsList::focusInEvent(QFocusEvent *event) {
    // Gives the keys and the focus ring a row when focus arrives and none is current. NoUpdate
    // moves the current index without touching the selection. An empty model leaves no current
    // row.
    if (!currentIndex().isValid() && _model->rowCount() > 0)
        selectionModel()->setCurrentIndex(_model->index(0), QItemSelectionModel::NoUpdate);
    QListView::focusInEvent(event);
}

void FolderEventsList::keyPressEvent(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    // These keys stand in for a click on the current row's actions button and are not passed on.
    // Other keys, and these when no row is current, go to QListView, which handles moving between
    // rows.
    if (current.isValid() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space || ContextMenuRegion::isMenuKey(*event))) {
        openActions(current.row());
        return;
    }
    QListView::keyPressEvent(event);
}

bool FolderEventsList::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() &&
            actionsRect(visualRect(index), isRightToLeft()).contains(help->pos())) {
            // The rectangle passed along makes Qt hide the tip once the cursor leaves the button.
            QToolTip::showText(help->globalPos(), AppContext::intlOf(this).actions(), viewport(),
                               actionsRect(visualRect(index), isRightToLeft()));
            return true;
        }
        // Away from a button an open tip is hidden. Returning true keeps QListView from handling
        // the tooltip event itself.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}

void FolderEventsList::mouseReleaseEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Tests the release point against the rectangle the delegate painted; other releases keep the
    // view's usual handling.
    if (event->button() == Qt::LeftButton && index.isValid() &&
        actionsRect(visualRect(index), isRightToLeft()).contains(event->position().toPoint())) {
        openActions(index.row());
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

// Opens the menu for a row and returns it, or returns null when the model has no such row. popup()
// does not wait for a choice, so the method returns while the menu is open, and the choice arrives
// later through actionChosen.
QMenu *FolderEventsList::openActions(int row) {
    const QModelIndex index = _model->index(row);
    if (!index.isValid())
        return nullptr;
    const AppLocalizations &texts = AppContext::intlOf(this);
    const QString key = index.data(FolderEventsModel::KeyRole).toString();
    auto *menu = new QMenu(this);
    menu->setObjectName(index.data(FolderEventsModel::ActionsKeyRole).toString());
    // The menu deletes itself once closed, so a caller may use the returned pointer only while it
    // is open.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(texts.actions());
    const QColor color = palette().color(QPalette::Text);
    QAction *travel =
        menu->addAction(GlyphIconEngine::icon(0xE8B3, color), texts.timeTravel(), this,
                        [this, row] { emit actionChosen(row, FolderEventAction::timeTravel); });
    travel->setObjectName(key + QStringLiteral(":time-travel"));
    QAction *copy =
        menu->addAction(GlyphIconEngine::icon(0xE14D, color), texts.copyCommit(), this,
                        [this, row] { emit actionChosen(row, FolderEventAction::copyCommit); });
    copy->setObjectName(key + QStringLiteral(":copy-commit"));
    // Recomputed from the row's present position, so the menu opens at the button whether a key or
    // the mouse asked for it.
    const QRect button = actionsRect(visualRect(index), isRightToLeft());
    // Under the button, turned inward at the window's end.
    const QRect anchor(viewport()->mapToGlobal(button.bottomLeft()), QSize(button.width(), 0));
    menu->popup(MenuPlacement::inWindow(menu->sizeHint(), anchor, this));
    return menu;
}

FolderEvents::FolderEvents(User &user, Summary folder, TimeTravel timeTravel, QWidget *parent)
    : QWidget(parent), _user(&user), _folder(std::move(folder)),
      _timeTravel(std::move(timeTravel)) {
    setObjectName(QStringLiteral("FolderEvents"));
    const AppLocalizations &texts = AppContext::intlOf(this);
    _model = new FolderEventsModel(texts, this);

    _header = new QWidget;
    _header->setObjectName(QStringLiteral("folder-events:header"));
    auto *headerRow = new QHBoxLayout(_header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    _reverseBox = new QCheckBox(texts.reverse());
    _reverseBox->setObjectName(QStringLiteral("folder-events:reverse"));
    // Set before the signal is connected, so the initial state does not arrive as a change.
    _reverseBox->setChecked(_reverse);
    connect(_reverseBox, &QCheckBox::toggled, this, &FolderEvents::setReverse);
    _rootButton = new QToolButton;
    _rootButton->setObjectName(QStringLiteral("folder-events:root-commit"));
    _rootButton->setToolTip(texts.copyRootCommitTooltip());
    _rootButton->setAutoRaise(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * 0.85);
    _rootButton->setFont(mono);
    // In the theme's primary colour, as a text button's text.
    QPalette primary = _rootButton->palette();
    primary.setColor(QPalette::ButtonText, ThemeColors::current().theme().scheme.primary);
    _rootButton->setPalette(primary);
    QPointer<FolderEvents> self(this);
    connect(_rootButton, &QToolButton::clicked, this, [self] {
        // The commit is empty until the first metadata has arrived, and there is nothing to copy
        // before that.
        if (self && !self->_rootCommit.isEmpty())
            copyToClipboard(self->_rootCommit, self);
    });
    headerRow->addWidget(_reverseBox);
    headerRow->addStretch(1);
    headerRow->addWidget(_rootButton);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(2);

    _list = new FolderEventsList(_model);
    connect(_list, &FolderEventsList::actionChosen, this, &FolderEvents::run);
    _pending = new LoadingIndicator(texts.loadingFolderEvents());

    auto *listArea = new QWidget;
    _body = new QStackedLayout(listArea);
    _body->addWidget(_pending);
    _body->addWidget(_list);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addWidget(rule);
    column->addWidget(listArea, 1);
    // Must stay last: reload() uses the header, the stacked body and the indicator, and load()
    // fills the model, the list and the button.
    reload();
}

void FolderEvents::setReverse(bool reverse) {
    // Setting the order already in use does not start another load.
    if (reverse == _reverse)
        return;
    _reverse = reverse;
    // When the order is set from code, this keeps the box from reporting the change back to this
    // method. After a click the box already has the new state.
    const QSignalBlocker quiet(_reverseBox);
    _reverseBox->setChecked(reverse);
    reload();
}

void FolderEvents::reload() {
    // Taking a new number makes every load still running out of date, whichever of its two calls
    // it is waiting for.
    const quint64 request = ++_request;
    // While the root commit is asked for the page shows nothing at all.
    _header->hide();
    // Making the indicator current can show it, so the hide has to come after. load() shows it
    // again once the metadata is there.
    _body->setCurrentWidget(_pending);
    _pending->hide();
    detached(load(QPointer<FolderEvents>(this), request), QStringLiteral("folder events"));
}

void FolderEvents::showError(QWidget *view) {
    // Keeps at most one error view in the stack. An earlier one stays there unseen through later
    // loads until the next error replaces it.
    if (_failure) {
        _body->removeWidget(_failure);
        _failure->deleteLater();
    }
    _failure = view;
    _body->addWidget(view);
    _body->setCurrentWidget(view);
}

QCoro::Task<void> FolderEvents::load(QPointer<FolderEvents> self, quint64 request) {
    // Copies what the calls need before the first wait, while the page surely exists: a QCoro task
    // starts running as soon as it is called, and reload() calls this from the page itself. After
    // a wait `self` may be null.
    QPointer<User> user = self->_user;
    const Summary folder = self->_folder;
    const bool reverse = self->_reverse;
    std::exception_ptr failure;
    std::optional<EventLogMeta> meta;
    try {
        EventLogMeta answer = co_await loadMeta(user, folder);
        meta = std::move(answer);
    } catch (...) {
        // The error is kept and not shown here, so that the check below can first drop it if the
        // load is out of date.
        failure = std::current_exception();
    }
    // If the order is switched while request 1 waits, `_request` becomes 2, and load 1 stops here
    // without changing the page or emitting loaded().
    if (!self || request != self->_request)
        co_return;
    const AppLocalizations &texts = AppContext::intlOf(self);
    if (!meta) {
        // Without the metadata the whole page is the error.
        self->showError(new AsyncSnapshotError(failure, texts.loadFolderEventsMetaError()));
        emit self->loaded();
        co_return;
    }
    // The full commit is kept for copying, while the button shows only a shortened form.
    self->_rootCommit = meta->rootCommit;
    self->_rootButton->setText(abbreviateAddress(meta->rootCommit));
    self->_header->show();
    // From here the header is usable and the indicator stands in for the list until the events
    // arrive.
    self->_pending->show();

    std::optional<EventLogs> events;
    try {
        EventLogs answer = co_await loadEvents(user, folder, reverse);
        events = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed a second time: the order box is visible during this wait, and toggling it starts a
    // newer load.
    if (!self || request != self->_request)
        co_return;
    if (!events) {
        // Only the body turns into the error. The header stays, so toggling the order box loads
        // again.
        self->showError(new AsyncSnapshotError(failure, texts.loadFolderEventsError()));
    } else {
        // The model is filled before the list is brought forward, so the previous load's rows do
        // not show again.
        self->_model->setEvents(std::move(events->events));
        self->_body->setCurrentWidget(self->_list);
    }
    // Sent after a failure as well as a success, but not by a load that was overtaken.
    emit self->loaded();
}

void FolderEvents::run(int row, FolderEventAction action) {
    // The row number was captured when the menu opened, and the model may have been refilled
    // since. With three events only rows 0 to 2 pass.
    if (row < 0 || size_t(row) >= _model->events().size())
        return;
    // A copy and not a reference, so the event stays valid if the time travel callback leads to
    // the model being refilled.
    const EventLogData event = _model->events()[size_t(row)];
    if (action == FolderEventAction::copyCommit) {
        copyToClipboard(event.commit, this);
        return;
    }
    // Without a callback the time travel choice does nothing. Otherwise it is also given the
    // location at the moment of the choice.
    if (_timeTravel)
        _timeTravel(this, _folder, event, AppContext::location());
}
