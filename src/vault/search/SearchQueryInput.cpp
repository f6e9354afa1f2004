#include "vault/search/SearchQueryInput.h"

#include "controls/AppIconButton.h"
#include "controls/FocusRing.h"
#include "forms/FormCell.h"
#include "forms/FormKey.h"
#include "forms/SingleLineField.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "vault/dialogs/SearchFiltersDialog.h"
#include "vault/lists/DocumentsList.h"
#include "vault/search/SearchFilterButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace {

constexpr char32_t clearGlyph = 0xE5C9; // a cross in a circle

QCoro::Task<void> showFilters(QueryFilter current,
                              std::function<void(const QueryFilter &)> onChange) {
    std::optional<QueryFilter> closedWith =
        co_await openSearchFiltersDialog(std::move(current), std::move(onChange));
    // Every change was applied as it was made.
    Q_UNUSED(closedWith)
}

} // namespace

SearchQueryInput::SearchQueryInput(User &user, Options options, QWidget *parent)
    : QWidget(parent), _user(&user), _options(std::move(options)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    _filter = new SearchFilterButton([this] { openFilters(); }, this);
    row->addWidget(_filter);

    const AppLocalizations &texts = AppContext::intlOf(parent);
    FormCell::Options cell;
    cell.name = QStringLiteral("query");
    cell.formKey = &searchFormKey();
    cell.key = QStringLiteral("search:query-field");
    cell.cellDecoration.border = false;
    // The bar's own background shows through, whichever width it is drawn for.
    cell.color = QColor(Qt::transparent);
    cell.contentPadding = QMargins(0, 0, 0, 0);
    cell.hideCopyButton = true;
    cell.fieldBuilder = [this, &texts](FormCell *owner) -> QWidget * {
        SingleLineField::Options field;
        field.name = QStringLiteral("search");
        field.formKey = owner->formKey();
        field.autofocus = _options.autofocus;
        field.initialValue = _options.initialText;
        field.hint = texts.searchSecrets();
        field.key = QStringLiteral("search:query-input");
        _field = new SingleLineField(field);
        // The bar's background (which differs on small screens in some
        // themes) shows through the entry too.
        _field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        return _field;
    };
    cell.trailingBuilder = [this, &texts](FormCell *, QWidget *) -> QWidget * {
        AppIconButton::Options clear;
        clear.icon = clearGlyph;
        clear.buttonKey = QStringLiteral("search:clear-query");
        clear.tooltip = texts.clearSearch();
        clear.onPressed = [this] { this->clear(); };
        _clear = new AppIconButton(clear);
        _clear->setVisible(false);
        return _clear;
    };
    _cell = new FormCell(cell, this);
    row->addWidget(_cell, 1);
    // The row runs to the bar's end, at the window's edge in a narrow
    // window: room there for the focus ring of the field or its clear button.
    row->addSpacing(FocusRing::margin);

    _field->installEventFilter(this);
    // Back on the search, the last words are chosen whole: typing replaces
    // them, End or an arrow keeps them and goes on from there.
    if (_options.autofocus && !_options.initialText.isEmpty())
        _field->selectAll();
    _seen = snapshot();
    // The line edit tells text, cursor and selection apart; a typed
    // character sends several of them, which count as one change.
    connect(_field, &QLineEdit::textChanged, this, &SearchQueryInput::controllerChanged);
    connect(_field, &QLineEdit::cursorPositionChanged, this, &SearchQueryInput::controllerChanged);
    connect(_field, &QLineEdit::selectionChanged, this, &SearchQueryInput::controllerChanged);
}

SearchQueryInput::~SearchQueryInput() {
    // The field goes before the cell; nothing it says then is a change.
    if (_field)
        disconnect(_field, nullptr, this, nullptr);
}

bool SearchQueryInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain &&
            (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
             key->key() == Qt::Key_Enter) &&
            enterResults())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool SearchQueryInput::enterResults() {
    // The nearest list that shows rows: the results of this search.
    for (QWidget *at = parentWidget(); at; at = at->parentWidget()) {
        for (DocumentsList *list : at->findChildren<DocumentsList *>()) {
            if (!list->isVisible() || !list->model() || list->model()->rowCount() == 0)
                continue;
            if (!list->currentIndex().isValid())
                list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                        QItemSelectionModel::NoUpdate);
            list->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

FormKey &SearchQueryInput::searchFormKey() {
    static FormKey key;
    return key;
}

QSize SearchQueryInput::sizeHint() const {
    // As wide as the bar allows: the app bar centres a title at its hint.
    const QSize hint = QWidget::sizeHint();
    return {QWIDGETSIZE_MAX / 2, hint.height()};
}

SearchQueryInput::Snapshot SearchQueryInput::snapshot() const {
    return Snapshot{_field->text(), _field->cursorPosition(), _field->selectionStart(),
                    int(_field->selectedText().size())};
}

void SearchQueryInput::controllerChanged() {
    const Snapshot now = snapshot();
    if (now == _seen)
        return;
    _seen = now;
    const QString text = now.text;
    if (_user)
        _user->documents().search().search().query().setText(text);
    if (_options.onChanged)
        _options.onChanged(text);
    setCurrentText(text);
}

void SearchQueryInput::setCurrentText(const QString &text) {
    _currentText = text;
    _clear->setVisible(!text.isEmpty());
}

void SearchQueryInput::clear() {
    _field->setText(QString());
    setCurrentText(QString());
    if (_options.onChanged)
        _options.onChanged(QString());
}

void SearchQueryInput::openFilters() {
    if (!_user)
        return;
    // The change action outlives this row when the bar is built anew while
    // the sheet is open (the window crossing a width), so it holds only the
    // user and its own copy of the search action.
    QPointer<User> user = _user;
    std::function<void()> onFilterChanged = _options.onFilterChanged;
    auto onChange = [user, onFilterChanged](const QueryFilter &filter) {
        if (!user)
            return;
        user->documents().search().search().results().setFilters(filter);
        if (onFilterChanged)
            onFilterChanged();
    };
    detached(
        showFilters(_user->documents().search().search().results().filters(), std::move(onChange)),
        QStringLiteral("open the search filters"));
}
