/*
 * Drives a suggestion list for a line edit. Each text change recomputes the matches, resets the
 * highlight and shows or hides the popup. The popup never takes the focus, so the keys that work
 * the list are caught by an event filter on the field. Enter and a click on a row report through
 * separate callbacks, and both then clear the field, which runs back through the text change and
 * empties the matches.
 */
#include "controls/FixedAutoComplete.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

// _folded is computed from the member _options, not from the moved-from parameter, so _options
// must stay declared before _folded in the class.
FixedAutoComplete::FixedAutoComplete(QLineEdit *field, QStringList options,
                                     std::function<void(const QString &)> onSubmitted,
                                     std::function<void(const QString &)> onSelected,
                                     QObject *parent)
    : QObject(parent ? parent : field), _field(field), _options(std::move(options)),
      _onSubmitted(std::move(onSubmitted)), _onSelected(std::move(onSelected)),
      _folded(folded(_options)), _model(new QStringListModel(this)), _popup(new QListView(field)) {
    _popup->setObjectName(QStringLiteral("auto-complete-list"));
    _popup->setModel(_model);
    _popup->setFocusPolicy(Qt::NoFocus);
    _popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _popup->setSelectionMode(QAbstractItemView::SingleSelection);
    _popup->setUniformItemSizes(true);
    _popup->hide();
    connect(_field, &QLineEdit::textChanged, this, &FixedAutoComplete::textChanged);
    connect(_popup, &QListView::clicked, this,
            [this](const QModelIndex &index) { select(index.row()); });
    _field->installEventFilter(this);
}

FixedAutoComplete::~FixedAutoComplete() {
    // _field is a QPointer and reads null when the field was destroyed first.
    if (_field)
        _field->removeEventFilter(this);
    // The list may have moved to the page; it goes with this object.
    delete _popup.data();
}

QStringList FixedAutoComplete::matching(const QStringList &options, const QString &text) {
    return matching(options, folded(options), text);
}

QStringList FixedAutoComplete::folded(const QStringList &options) {
    QStringList out;
    out.reserve(options.size());
    for (const QString &option : options)
        out.append(option.toCaseFolded());
    return out;
}

QStringList FixedAutoComplete::matching(const QStringList &options, const QStringList &folded,
                                        const QString &text) {
    QStringList out;
    if (text.isEmpty())
        return out;
    const QString needle = text.toCaseFolded();
    // The two lists are paired by index: the folded entry is tested, the original spelling is
    // returned.
    for (qsizetype i = 0; i < options.size() && i < folded.size(); ++i)
        if (folded[i].contains(needle))
            out.append(options[i]);
    return out;
}

// The folded copy must be rebuilt before the current text is matched again, because matching()
// pairs both lists by index.
void FixedAutoComplete::setOptions(QStringList options) {
    _options = std::move(options);
    _folded = folded(_options);
    textChanged(_field->text());
}

void FixedAutoComplete::textChanged(const QString &text) {
    _matches = matching(_options, _folded, text);
    // -1 means no row is highlighted. An old index could point at a different option in the new
    // matches.
    _highlight = -1;
    _model->setStringList(_matches);
    _popup->clearSelection();
    if (_matches.isEmpty() || !_field->isVisible())
        _popup->hide();
    else
        showPopup();
}

void FixedAutoComplete::showPopup() {
    // Drawn over the page, under the field; it never takes the focus.
    QWidget *page = _field->window();
    // setParent() hides a widget, so the show() below is needed after a move as well as on first
    // use. A field that is its own window keeps the list as its child.
    if (_popup->parentWidget() != page && page != _field)
        _popup->setParent(page);
    _popup->setFixedWidth(_field->width());
    // At most six rows show at once: 9 matches with 24 px rows give 6 * 24 + 4 = 148 px.
    const int rows = std::min<int>(int(_matches.size()), 6);
    const int rowHeight = std::max(_popup->sizeHintForRow(0), _field->fontMetrics().height() + 8);
    _popup->setFixedHeight(rows * rowHeight + 4);
    _popup->move(_popup->parentWidget() == _field
                     ? QPoint(0, _field->height())
                     : _field->mapTo(page, QPoint(0, _field->height())));
    _popup->show();
    _popup->raise();
}

bool FixedAutoComplete::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _field && event->type() == QEvent::FocusOut)
        _popup->hide();
    if (watched != _field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int count = int(_matches.size());
    switch (key->key()) {
    case Qt::Key_Escape:
        // Escape closes the list and goes no further: the page under it
        // would take it as leaving the form.
        if (!_popup->isVisible())
            return QObject::eventFilter(watched, event);
        _popup->hide();
        // Without this, Enter after Escape would still submit the option that had been
        // highlighted.
        _highlight = -1;
        return true;
    case Qt::Key_Up:
        // Repeats are swallowed, so a held key moves one step.
        if (key->isAutoRepeat())
            return true;
        // With 3 matches, Up goes from -1 or 0 to 2, then to 1.
        _highlight = _highlight < 1 ? count - 1 : _highlight - 1;
        break;
    case Qt::Key_Down:
        if (key->isAutoRepeat())
            return true;
        // With 3 matches, Down goes from 2 back to 0. With none it yields 0 too, which the range
        // checks below and in submit() reject.
        _highlight = _highlight < count - 1 ? _highlight + 1 : 0;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // An open list takes Enter for itself; with none, the field's own
        // Enter follows the submission.
        const bool listShown = _popup->isVisible();
        // Visibility is read before this call because submit() ends by hiding the list.
        submit();
        return listShown;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
    if (_highlight >= 0 && _highlight < count)
        _popup->setCurrentIndex(_model->index(_highlight));
    else
        _popup->clearSelection();
    return true;
}

void FixedAutoComplete::submit() {
    const QString chosen =
        _highlight >= 0 && _highlight < _matches.size() ? _matches[_highlight] : _field->text();
    if (_onSubmitted)
        _onSubmitted(chosen);
    clearField();
}

void FixedAutoComplete::select(int row) {
    if (row < 0 || row >= _matches.size())
        return;
    // A copy, since a callback that calls setOptions() replaces _matches.
    const QString chosen = _matches[row];
    if (_onSelected)
        _onSelected(chosen);
    clearField();
}

void FixedAutoComplete::clearField() {
    // Clearing a field that holds text emits textChanged, which resets _matches and _highlight.
    _field->clear();
    _popup->hide();
}
