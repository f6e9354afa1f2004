/*
 * Builds a form row out of options: the field comes from a builder callback, and label, field and
 * trailing control go into the layout of a decoration that paints the frame. Application focus
 * changes drive the focused look of frame and label. In a read-only cell, an event filter on the
 * value's widgets and the cell's own key and mouse handlers lead to openCellMenu, which shows the
 * menu in a coroutine and runs the chosen entry. The copy button is created on demand, faded by
 * hover, and reads its text through fieldValue when clicked.
 */
#include "forms/FormCell.h"

#include "colors/ThemeColors.h"
#include "controls/AppMenu.h"
#include "controls/ControlCatalogue.h"
#include "controls/HyperLink.h"
#include "forms/AccountClipboardTimeout.h"
#include "forms/CopyValueMenuItem.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCellDecoration.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/FormLabel.h"
#include "helpers/AppClipboard.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Where the keyboard's menu opens: under the start of the value, which is
// the field's right end when the layout runs right to left.
QPoint valueCorner(const QWidget *field) {
    return QPoint(field->isRightToLeft() ? field->width() : 0, field->height());
}

// The items are taken by value and the cell as a guarded pointer, because the coroutine is
// suspended while the menu is open and the cell may be destroyed meanwhile; the entries to run
// then come from the coroutine's own copy.
QCoro::Task<void> openCellMenu(QPointer<QWidget> cell, QList<PopupMenuCallback> items,
                               QRect anchor) {
    std::optional<QVariant> chosen =
        co_await AppMenu::show(cell, PopupMenuCallback::entries(items), anchor);
    PopupMenuCallback::run(items, chosen);
}
} // namespace

FormCell::FormCell(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)),
      _decoration(new FormCellDecoration(_options.cellDecoration, _options.decorationPadding,
                                         _options.color, this)) {
    if (!_options.key.isEmpty())
        setObjectName(_options.key);
    setAttribute(Qt::WA_Hover);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_decoration);

    // The builder runs inside the constructor: name, form key and read-only flag can be read from
    // the cell, but field(), formLabel() and trailing() are still null. The trailing builder runs
    // second because it is handed the finished field.
    _field = _options.fieldBuilder ? _options.fieldBuilder(this) : new QWidget;
    if (_options.trailingBuilder)
        _trailing = _options.trailingBuilder(this, _field);

    // With the defaults and no trailing control, margins of 0, 8, 0, 8 become 0, 8, 12, 8. A
    // trailing control takes the right end itself in a left-to-right layout; from right to left it
    // moves to the left, so the content needs the gap again.
    QMargins content = _options.contentPadding.value_or(QMargins(0, 8, 0, 8));
    if (!_options.fixedPadding && (!_trailing || layoutDirection() == Qt::RightToLeft))
        content.setRight(12);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(content);
    column->setSpacing(0);
    const QString label = labelText();
    if (_options.label) {
        const bool padded = _options.decorationPadding == QMargins();
        _label = new FormLabel(label, padded, _options.dimLabel);
        _label->setErrorText(_options.errorText);
        column->addWidget(_label);
        column->addSpacing(4);
    }
    column->addWidget(_field);
    _column = column;
    placeField();

    auto *row = new QGridLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setHorizontalSpacing(0);
    row->addLayout(column, 0, 0);
    row->setColumnStretch(0, 1);
    if (_trailing)
        row->addWidget(_trailing, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    // The cast relies on FormCellDecoration creating a QVBoxLayout. Adding the row here also makes
    // the decoration the parent of the widgets in it.
    static_cast<QVBoxLayout *>(_decoration->contentLayout())->addLayout(row);

    // A field that takes no focus is not made the proxy, so the cell itself can be the focus stop.
    // ClickFocus keeps the field out of the Tab order yet still reachable by mouse.
    if (_field->focusPolicy() != Qt::NoFocus) {
        setFocusProxy(_field);
        if (_options.skipTraversal)
            _field->setFocusPolicy(Qt::ClickFocus);
    }
    connect(qApp, &QApplication::focusChanged, this, &FormCell::focusChanged);

    // The button itself is made on the first hover or request: a form of
    // many read-only cells is built without one per cell.
    _offersCopy = !_options.hideCopyButton && _options.readOnly && fieldValue().has_value();
    if (_options.readOnly)
        watchValue();
}

void FormCell::placeField() {
    // A field that can grow fills the column and needs no alignment; a Fixed or Maximum width
    // policy lacks the grow flag and gets one.
    if (_field->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag)
        return;
    // Told in the page's direction: a link lays itself out left to right,
    // and a layout would read the start edge from it.
    const Qt::Alignment start =
        layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute stops the layout from mirroring a side that was already chosen for the
    // direction.
    _column->setAlignment(_field, start | Qt::AlignAbsolute);
}

void FormCell::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeField();
}

void FormCell::watchValue() {
    QList<QWidget *> widgets = _field->findChildren<QWidget *>();
    widgets.prepend(_field);
    for (QWidget *widget : widgets) {
        // A link opens its address on a tap and on Enter by itself; its menu
        // and its copy are the cell's, as on a text value.
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<HyperLink *>(widget)) {
            widget->installEventFilter(this);
        } else if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
            // Keys arrive at the scroll area, but the pointer's events at its viewport, so both
            // are filtered.
            area->installEventFilter(this);
            area->viewport()->installEventFilter(this);
        }
    }
}

bool FormCell::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !_options.readOnly)
        return QWidget::eventFilter(watched, event);
    const bool link = qobject_cast<HyperLink *>(widget);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton && !link)
            _valuePress = press->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() != Qt::LeftButton || !_valuePress || link)
            break;
        // Global positions are compared: with a start distance of 10, a press at (100, 50)
        // released at (103, 54) has moved 7 and is a tap.
        const QPoint at = release->globalPosition().toPoint();
        const bool tap = (at - *_valuePress).manhattanLength() < QApplication::startDragDistance();
        _valuePress.reset();
        // A drag selects part of the value; only a tap opens the menu.
        if (tap && widget->rect().contains(release->position().toPoint()))
            tapReadOnly(QRect(at, QSize(0, 0)));
        break;
    }
    case QEvent::ContextMenu: {
        if (_options.readOnlyPopupMenuItems.isEmpty())
            break;
        auto *request = static_cast<QContextMenuEvent *>(event);
        // The cell's menu in place of the entry's text menu.
        if (!AppMenu::shownMenu() || !AppMenu::shownMenu()->isVisible()) {
            const QRect anchor =
                request->reason() == QContextMenuEvent::Mouse
                    ? QRect(request->globalPos(), QSize(0, 0))
                    : AppMenu::positionForOffset(widget, valueCorner(widget));
            detached(openCellMenu(this, _options.readOnlyPopupMenuItems, anchor),
                     QStringLiteral("cell menu"));
        }
        // Swallowed even when a menu is already visible, which prevents both a second cell menu
        // and the entry's own.
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A link has no text to select: Ctrl+C copies its whole value, as
        // the copy button does.
        if (link && key->matches(QKeySequence::Copy)) {
            if (_offersCopy)
                copy();
            return true;
        }
        // Ctrl+C copies the whole value as the menu's "Copy value" does: a
        // secret, cleared after the time-out, hidden or shown (a hidden one
        // gives the entry's own copy nothing). Only a part the person
        // selected goes the entry's own way.
        if (key->matches(QKeySequence::Copy) && !partSelected(widget) && copyAsMenuDoes())
            return true;
        const bool menuKey = key->key() == Qt::Key_Menu ||
                             (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (!menuKey || _options.readOnlyPopupMenuItems.isEmpty())
            break;
        if (!AppMenu::shownMenu() || !AppMenu::shownMenu()->isVisible())
            detached(openCellMenu(this, _options.readOnlyPopupMenuItems,
                                  AppMenu::positionForOffset(widget, valueCorner(widget))),
                     QStringLiteral("cell menu"));
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormCell::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier; unless it is removed, the comparison with
    // NoModifier would reject that key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool press =
        modifiers == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_Return ||
                                        key == Qt::Key_Enter || key == Qt::Key_Menu);
    const bool menuKey = key == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
    if (_options.readOnly && (press || menuKey) && !event->isAutoRepeat() &&
        (!AppMenu::shownMenu() || !AppMenu::shownMenu()->isVisible())) {
        event->accept();
        tapReadOnly(AppMenu::positionForOffset(_field, valueCorner(_field)));
        return;
    }
    QWidget::keyPressEvent(event);
}

// Shared end of taps on the value, taps on the cell and the cell's own keys; onTap runs first, and
// also when there are no menu items.
void FormCell::tapReadOnly(QRect anchor) {
    if (_options.onTap)
        _options.onTap();
    if (!_options.readOnlyPopupMenuItems.isEmpty())
        detached(openCellMenu(this, _options.readOnlyPopupMenuItems, anchor),
                 QStringLiteral("cell menu"));
}

// QWidget's destructor deletes the children before QObject's drops the connections, so without the
// explicit disconnect a focus change in between would call focusChanged on a cell whose members
// are gone.
FormCell::~FormCell() {
    // The children's focus moves while they go; this cell no longer listens.
    disconnect(qApp, nullptr, this, nullptr);
}

// The suffix is added only in an editable cell: if it is "(optional)", the label "Notes" becomes
// "Notes (optional)", while read-only it stays "Notes".
QString FormCell::labelText() const {
    if (!_options.label)
        return {};
    if (!_options.readOnly && _options.optional)
        return *_options.label + QLatin1Char(' ') + controlCatalogue(this).optionalSuffix();
    return *_options.label;
}

void FormCell::setErrorText(const std::optional<QString> &errorText) {
    _options.errorText = errorText;
    if (_label)
        _label->setErrorText(errorText);
}

// getValue takes full precedence: a none from it is final and the form is not asked. Otherwise the
// field is looked up by name in the key's current form, and only a QString counts, so a number
// gives none while an empty string is still a value.
std::optional<QString> FormCell::fieldValue() const {
    if (_options.getValue)
        return _options.getValue();
    FormBuilderForm *form = _options.formKey ? _options.formKey->currentForm() : nullptr;
    FormField *field = form ? form->field(_options.name) : nullptr;
    if (!field || field->value().typeId() != QMetaType::QString)
        return std::nullopt;
    return field->value().toString();
}

// Whether a copy is offered is settled once, in the constructor after the field is built; text
// that turns up later brings no button. Later calls return the button made by the first.
QPushButton *FormCell::copyButton() {
    if (!_offersCopy || _copy)
        return _copy;
    _copy = new QPushButton(controlCatalogue(this).copy(), this);
    _copy->setObjectName(QStringLiteral("copy-button"));
    _copy->setProperty("variant", QStringLiteral("text"));
    _copy->setCursor(Qt::PointingHandCursor);
    // A pointer's shortcut, shown only while hovered: the keyboard copies
    // through the cell's menu instead of stopping on an unseen button.
    _copy->setFocusPolicy(Qt::NoFocus);
    _copy->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border-radius: 16px; }")
            .arg(ThemeColors::current().surface1().name(QColor::HexArgb)));
    _copyOpacity = new QGraphicsOpacityEffect(_copy);
    _copyOpacity->setOpacity(0.0);
    _copy->setGraphicsEffect(_copyOpacity);
    _copyFade = new QPropertyAnimation(_copyOpacity, "opacity", this);
    _copyFade->setDuration(copyFadeMilliseconds);
    connect(_copy, &QPushButton::clicked, this, &FormCell::copy);
    // The button is in no layout, so it is placed by hand, shown explicitly because the cell may
    // already be visible, and raised above the decoration that fills the cell.
    placeCopyButton();
    _copy->show();
    _copy->raise();
    return _copy;
}

qreal FormCell::copyOpacity() const {
    return _copyOpacity ? _copyOpacity->opacity() : 0.0;
}

void FormCell::focusChanged() {
    QWidget *now = QApplication::focusWidget();
    const bool focused = now && (now == this || isAncestorOf(now));
    if (focused == _focused)
        return;
    _focused = focused;
    _decoration->setFocused(focused);
    if (_label)
        _label->setFocused(focused);
}

void FormCell::setHovered(bool hovered) {
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    if (!copyButton())
        return;
    // The fade starts from the opacity reached so far: leaving at 0.4 runs from 0.4 to 0 instead
    // of jumping to 1 first.
    _copyFade->stop();
    _copyFade->setStartValue(_copyOpacity->opacity());
    _copyFade->setEndValue(hovered ? 1.0 : 0.0);
    _copyFade->start();
}

void FormCell::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void FormCell::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void FormCell::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    // Returns here because tapReadOnly has already run onTap; going on would run it twice.
    if (_options.readOnly)
        return tapReadOnly(AppMenu::positionForOffset(this, event->position().toPoint()));
    if (focusProxy())
        focusProxy()->setFocus(Qt::MouseFocusReason);
    if (_options.onTap)
        _options.onTap();
}

void FormCell::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeCopyButton();
}

void FormCell::placeCopyButton() {
    if (!_copy)
        return;
    // In a cell 300 wide and 56 high, a 60 by 32 button lands at x = 300 - 12 - 60 = 228 and y =
    // (56 - 32) / 2 = 12; from right to left x is 12.
    const QSize size = _copy->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft ? 12 : width() - 12 - size.width();
    _copy->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
}

// Selecting "abc" of "abcdef" is a part; all six letters or nothing is not. An entry with a hidden
// echo mode never counts, so Ctrl+C on it tries the menu's entry first.
bool FormCell::partSelected(const QWidget *widget) {
    const auto part = [](const QString &selected, const QString &whole) {
        return !selected.isEmpty() && selected != whole;
    };
    if (const auto *entry = qobject_cast<const QLineEdit *>(widget))
        return entry->echoMode() == QLineEdit::Normal && part(entry->selectedText(), entry->text());
    const QWidget *area = widget;
    if (widget->parentWidget() && qobject_cast<const QAbstractScrollArea *>(widget->parentWidget()))
        area = widget->parentWidget(); // the viewport of a multi-line value
    // selectedText() separates paragraphs with U+2029 and toPlainText() with a newline; without
    // the replacement a fully selected multi-line value would look like a part.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(area))
        return part(plain->textCursor().selectedText(),
                    plain->document()->toPlainText().replace(u'\n', QChar::ParagraphSeparator));
    if (const auto *rich = qobject_cast<const QTextEdit *>(area))
        return part(rich->textCursor().selectedText(),
                    rich->document()->toPlainText().replace(u'\n', QChar::ParagraphSeparator));
    return false;
}

// Finds the entry by the key its builder yields and calls its callback without opening a menu.
// False lets the caller pass Ctrl+C on to the widget.
bool FormCell::copyAsMenuDoes() {
    for (const PopupMenuCallback &item : _options.readOnlyPopupMenuItems)
        if (item.itemBuilder && item.itemBuilder().key == copyValueMenuKey) {
            item.callback();
            return true;
        }
    return false;
}

void FormCell::copy() {
    const std::optional<QString> value = fieldValue();
    if (!value)
        return;
    AppClipboard::instance().setTextTimeout(*value, int(accountClipboardSeconds(this)), this);
}
