/*
 * Runs the filter sheet around one current filter, held in _filter. A chip tap travels from
 * SearchFiltersView through one of three callbacks into change, which stores the new filter and
 * reports it at once. Closing by button hands _filter to the route, and a drag closes without a
 * value; openSearchFiltersDialog turns either into its optional answer. The sheet also watches its
 * window to keep its height in proportion.
 */
#include "vault/dialogs/SearchFiltersDialog.h"

#include "colors/ThemeStyleSheet.h"
#include "controls/AppIconButton.h"
#include "dialogs/OpenDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/UserScope.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "vault/dialogs/SearchFiltersView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char32_t closeGlyph = 0xE5CD;
constexpr int cornerRadius = 16;

} // namespace

SearchFiltersDialog::SearchFiltersDialog(const User &user, QueryFilter filter, OnChange onChange,
                                         QWidget *parent)
    : QWidget(parent), _filter(std::move(filter)), _onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("search:filters"));
    setAttribute(Qt::WA_StyledBackground, false);
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto *resetButton = new QPushButton(texts.searchFilterReset(), this);
    resetButton->setObjectName(QStringLiteral("search:filter-reset"));
    resetButton->setProperty(ThemeStyleSheet::variantProperty, ThemeStyleSheet::text);
    resetButton->setCursor(Qt::PointingHandCursor);
    connect(resetButton, &QPushButton::clicked, this, &SearchFiltersDialog::reset);
    header->addWidget(resetButton);
    header->addStretch(1);
    AppIconButton::Options close;
    close.icon = closeGlyph;
    close.buttonKey = QStringLiteral("search:filter-close");
    close.tooltip = texts.close();
    // The filter travels as a QueryFilter inside std::any, the type openSearchFiltersDialog asks
    // for when it reads the result.
    close.onPressed = [this] { DialogRoute::closeFrom(this, _filter); };
    header->addWidget(new AppIconButton(close, this));
    column->addLayout(header);

    // Each callback receives the complete new list of its group, copies the current filter and
    // replaces that one field. With tags {a} chosen, tapping the login type therefore gives tags
    // {a} and types {login}. Starting from the filter passed to the constructor instead would lose
    // earlier taps.
    _view = new SearchFiltersView(user, _filter,
                                  {.onTagsChanged =
                                       [this](std::vector<QString> tags) {
                                           QueryFilter next = _filter;
                                           next.tags = std::move(tags);
                                           change(std::move(next));
                                       },
                                   .onTypesChanged =
                                       [this](std::vector<SecretType> types) {
                                           QueryFilter next = _filter;
                                           next.types = std::move(types);
                                           change(std::move(next));
                                       },
                                   .onFoldersChanged =
                                       [this](std::vector<QUuid> folders) {
                                           QueryFilter next = _filter;
                                           next.folders = std::move(folders);
                                           change(std::move(next));
                                       }},
                                  this);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("page-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _view->setAutoFillBackground(false);
    _scroll->setWidget(_view);
    column->addWidget(_scroll, 1);
}

// Stores before reporting, so filter() already answers the new value while the listener runs. An
// empty onChange is allowed.
void SearchFiltersDialog::change(QueryFilter filter) {
    _filter = std::move(filter);
    if (_onChange)
        _onChange(_filter);
}

// The chips are not cleared to match the empty filter, because the sheet closes right after the
// report.
void SearchFiltersDialog::reset() {
    _filter = QueryFilter{};
    if (_onChange)
        _onChange(_filter);
    DialogRoute::closeFrom(this, _filter);
}

void SearchFiltersDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Sized from the window it stands over, and again when that changes.
    if (_watched)
        _watched->removeEventFilter(this);
    _watched = window();
    _watched->installEventFilter(this);
    fitWindow();
}

bool SearchFiltersDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _watched && event->type() == QEvent::Resize)
        fitWindow();
    // The resize is only observed; returning true would keep the event from the window itself.
    return false;
}

void SearchFiltersDialog::fitWindow() {
    // A modal bottom sheet takes at most nine sixteenths of the height; the
    // part above stays the barrier that dismisses it.
    if (_watched)
        setFixedHeight(_watched->height() * 9 / 16);
}

void SearchFiltersDialog::mousePressEvent(QMouseEvent *event) {
    // Presses on the sheet itself (not on a chip or button) start a drag.
    if (event->button() == Qt::LeftButton)
        _pressY = qRound(event->globalPosition().y());
    // Accepting the event keeps the press from passing on to the widgets behind the sheet.
    event->accept();
}

void SearchFiltersDialog::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Without a left press on the sheet beforehand there is no drag to measure.
    if (!_pressY)
        return;
    // Global positions grow downwards, so an upward drag is negative and never closes. A press at
    // 300 released at 364 gives 64 and closes the sheet; a release at 363 does not.
    const int dragged = qRound(event->globalPosition().y()) - *_pressY;
    _pressY.reset();
    if (dragged >= dismissDrag)
        DialogRoute::closeFrom(this);
}

void SearchFiltersDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF area(rect());
    // The shape reaches 16 below the widget, so its lower round corners are cut off and only the
    // upper ones show. On a sheet 450 high it ends at 466, and its lower curves begin just at the
    // edge.
    path.addRoundedRect(area.adjusted(0, 0, 0, cornerRadius), cornerRadius, cornerRadius);
    painter.fillPath(path, palette().color(QPalette::Window));
}

QCoro::Task<std::optional<QueryFilter>>
openSearchFiltersDialog(QueryFilter filter, SearchFiltersDialog::OnChange onChange) {
    QWidget *sheet = guardedDialog([filter, onChange](QWidget *parent) -> QWidget * {
        User *user = UserScope::of(parent);
        if (!user)
            return new QWidget(parent);
        return new SearchFiltersDialog(*user, filter, onChange, parent);
    });
    std::any closed = co_await DialogRoute::show(QStringLiteral("search-filters"),
                                                 DialogRoute::Kind::sheet, sheet);
    // No value does not mean nothing changed: taps made before the sheet was dismissed have
    // already been reported through onChange.
    co_return dialogValue<QueryFilter>(closed);
}
