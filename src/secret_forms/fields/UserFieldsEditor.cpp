/*
 * Lays out the custom fields as rows and, in edit mode, lets the person move them by mouse or
 * arrow keys. The constructor builds the rows and then puts an event filter on the widgets in
 * them. eventFilter turns a press, moves and a release into a drag: gapAt finds the gap under the
 * pointer, showIndicator marks it and endDrag reports it through the reorder callback. Nothing is
 * moved here; the owner of the fields changes the list and has a new editor built.
 */
#include "secret_forms/fields/UserFieldsEditor.h"

#include "colors/ThemeColors.h"
#include "secret_forms/fields/CustomFieldWidget.h"
#include "secret_forms/fields/ReadOnlyFields.h"
#include "secret_forms/fields/UserFieldItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

UserFieldsEditor::UserFieldsEditor(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("custom-fields:list"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    if (_options.fields.empty())
        return;
    if (_options.readOnly) {
        _column->addWidget(new ReadOnlyFields(_options.folder, _options.secretId, _options.formKey,
                                              _options.fields, this));
        return;
    }
    for (int index = 0; index < int(_options.fields.size()); ++index) {
        UserFieldItem *item = buildItem(index);
        _items.append(item);
        _column->addWidget(item);
    }
    if (!_options.editMode)
        return;
    // Every widget of a row watches for the press that starts a drag, and
    // the handle for the keys that move its row.
    for (UserFieldItem *item : std::as_const(_items)) {
        item->installEventFilter(this);
        for (QWidget *child : item->findChildren<QWidget *>())
            child->installEventFilter(this);
        // UserDataFields gives the focus back only to a control that accepts Tab, so without this
        // policy a second arrow press would not reach the moved row's handle.
        if (QWidget *handle = item->findChild<QWidget *>(handleKey(item->index())))
            handle->setFocusPolicy(Qt::TabFocus);
    }
    _indicator = new QFrame(this);
    _indicator->setObjectName(QStringLiteral("custom-fields:drop-indicator"));
    _indicator->setAutoFillBackground(true);
    QPalette line = _indicator->palette();
    line.setColor(QPalette::Window, ThemeColors::current().focusColor());
    _indicator->setPalette(line);
    _indicator->hide();
}

QString UserFieldsEditor::handleKey(int index) {
    return QStringLiteral("custom-field:%1:drag-handle").arg(index);
}

UserFieldItem *UserFieldsEditor::buildItem(int index) {
    const std::shared_ptr<CustomField> &field = _options.fields[size_t(index)];
    const int count = int(_options.fields.size());
    const UserFieldCallbacks &c = _options.callbacks;
    const QString name = field->fieldName();
    CustomFieldWidgetOptions o;
    o.field = field;
    o.cellDecoration.last = index + 1 == count;
    o.formKey = _options.formKey;
    o.index = index;
    o.readOnly = false;
    o.editMode = _options.editMode;
    if (_options.errorText)
        o.errorText = _options.errorText(name);
    const auto valueChanged = c.valueChanged;
    o.onChanged = [valueChanged, name](const QString &text) {
        if (valueChanged)
            valueChanged(name, text);
    };
    o.onUrlChanged = o.onChanged;
    const auto submitted = c.onSubmitted;
    o.onSubmitted = [submitted](const QString &) {
        if (submitted)
            submitted();
    };
    // The row's index can be captured for good, since a change to the list builds a new editor.
    const auto remove = c.remove;
    o.trailingBuilder = writeTrailingBuilder(
        field, c.rename,
        [remove, index, name] {
            if (remove)
                remove(index, name);
        },
        _options.editMode, index);
    return new UserFieldItem(getCustomFieldWidget(std::move(o)), index, _options.editMode);
}

// Counts the rows whose middle lies above y. With three rows 40 pixels high, y 70 lies below the
// first two middles, giving gap 2; 0 is the gap above the first row and the row count the one
// below the last.
int UserFieldsEditor::gapAt(int y) const {
    int gap = 0;
    for (UserFieldItem *item : _items)
        if (item->geometry().center().y() < y)
            ++gap;
    return gap;
}

void UserFieldsEditor::showIndicator(int gap) {
    _gap = gap;
    if (!_indicator || _items.isEmpty())
        return;
    // The gap after the last row has no row of its own to take a position from, so that row's
    // lower edge serves; bottom() is the last pixel inside, hence the 1.
    const int y = gap < _items.size() ? _items[gap]->y() : _items.last()->geometry().bottom() + 1;
    _indicator->setGeometry(0, std::max(0, y - 1), width(), 2);
    _indicator->show();
    _indicator->raise();
}

void UserFieldsEditor::endDrag(bool drop) {
    const bool wasDragging = _dragging;
    // The drag's state is copied and cleared before the callback runs, because reorder rebuilds
    // the section and hides this editor while the call is still under way.
    const int from = _pressed ? _pressed->index() : -1;
    const int gap = _gap;
    _dragging = false;
    _pressed = nullptr;
    _gap = -1;
    if (_indicator)
        _indicator->hide();
    if (wasDragging)
        QApplication::restoreOverrideCursor();
    // Dropping a row in the gap just above or below itself moves nothing.
    if (drop && wasDragging && from >= 0 && gap != from && gap != from + 1 &&
        _options.callbacks.reorder)
        _options.callbacks.reorder(from, gap);
}

bool UserFieldsEditor::moveByKey(QObject *watched, const QKeyEvent &key) {
    // The keypad flag is let through below because some platforms set it on the arrow keys; with
    // another modifier the key is not taken.
    const int step = key.key() == Qt::Key_Up ? -1 : key.key() == Qt::Key_Down ? 1 : 0;
    if (step == 0 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || _dragging)
        return false;
    auto *handle = qobject_cast<QWidget *>(watched);
    if (!handle)
        return false;
    for (UserFieldItem *item : std::as_const(_items)) {
        if (handle->objectName() != handleKey(item->index()))
            continue;
        const int from = item->index();
        const int to = from + step;
        // The first row goes no higher, the last no lower.
        if (to < 0 || to >= _items.size() || !_options.callbacks.reorder)
            return true;
        // The list is laid out anew after the move, the focus going to the
        // control of the focused one's name: the moved row's handle takes
        // the name of its new place.
        handle->setObjectName(handleKey(to));
        // The callback counts gaps, not rows: moving row 1 down passes gap 3, which becomes index
        // 2 once the row is taken out; moving row 2 up passes gap 1.
        _options.callbacks.reorder(from, step < 0 ? to : to + 1);
        return true;
    }
    return false;
}

bool UserFieldsEditor::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && moveByKey(watched, *static_cast<QKeyEvent *>(event)))
        return true;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The event's own position is relative to whichever child got it, while the rows' geometry is
    // in this widget's coordinates.
    const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
    switch (type) {
    case QEvent::MouseButtonPress: {
        // The row's own buttons (its actions menu) keep their clicks.
        if (mouse->button() != Qt::LeftButton || qobject_cast<QAbstractButton *>(watched))
            return false;
        for (UserFieldItem *item : std::as_const(_items))
            if (item == watched || item->isAncestorOf(static_cast<QWidget *>(watched)))
                _pressed = item;
        _pressAt = at;
        return _pressed != nullptr;
    }
    case QEvent::MouseMove: {
        if (!_pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!_dragging) {
            // Until the pointer has gone startDragDistance, the press counts as a click. With a
            // distance of 10, a move by 4 and 3 adds up to 7 and starts nothing.
            if ((at - _pressAt).manhattanLength() < QApplication::startDragDistance())
                return true;
            _dragging = true;
            QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        }
        showIndicator(gapAt(at.y()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!_pressed || mouse->button() != Qt::LeftButton)
            return false;
        // The pointer may have moved since the last move event. Without a drag, endDrag only
        // clears the press and reports no move.
        if (_dragging)
            _gap = gapAt(at.y());
        endDrag(true);
        return true;
    }
    default:
        return false;
    }
}
