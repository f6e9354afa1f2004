/*
 * Stacks a plain-text editor and a one-line password mask, showing one at a time. The editor holds
 * the real text throughout, and its textChanged signal carries a change to the form field and then
 * to the host's onChanged. Values restored by the form field go the other way, into the editor,
 * and meet the same handler. Text changes, mask switches and new widths end in fitHeight(), which
 * fixes the widget's height.
 */
#include "forms/MultilineTextField.h"

#include "colors/TextStyles.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"

#include <QAbstractTextDocumentLayout>

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextOption>
#include <algorithm>
#include <cmath>

// The form field is built from _options, not from the moved-from parameter, so _options must stay
// declared before _field.
MultilineTextField::MultilineTextField(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)),
      _field(new FormField(_options.name, _options.initialValue.value_or(QString()), this)),
      _stack(new QStackedLayout(this)), _editor(new QPlainTextEdit(this)),
      _mask(new QLineEdit(this)) {
    if (!_options.key.isEmpty())
        setObjectName(_options.key);
    const QFont font = TextStyles::textFieldStyle(true);
    _editor->setObjectName(QStringLiteral("editor"));
    _editor->setFont(font);
    _editor->setFrameShape(QFrame::NoFrame);
    // Set before textChanged is connected, so the initial text is not reported as a change.
    _editor->setPlainText(_options.initialValue.value_or(QString()));
    // The field grows with its text and never scrolls: long lines wrap,
    // even a word longer than the line, and no bar covers the last line.
    _editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    _editor->document()->setDocumentMargin(0);
    _editor->setReadOnly(_options.readOnly);
    // Tab moves on, as in every other cell, instead of typing a tab.
    _editor->setTabChangesFocus(true);
    _editor->viewport()->installEventFilter(this);
    _mask->setObjectName(QStringLiteral("mask"));
    _mask->setFont(font);
    _mask->setFrame(false);
    _mask->setReadOnly(true);
    // While the text is hidden the mask stands in for the editor, Tab stop included.
    _mask->setFocusPolicy(_editor->focusPolicy());
    _mask->setEchoMode(QLineEdit::Password);
    _mask->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    _stack->addWidget(_editor);
    _stack->addWidget(_mask);

    _field->setValidator(_options.validator);
    _field->setFocusTarget(_editor);
    connect(_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString now = _editor->toPlainText();
        fitHeight();
        // setPlainText() emits textChanged just as typing does; a text equal to the form value
        // stops here and is not reported as a new change.
        if (now == _field->value().toString())
            return;
        _field->didChange(now);
        if (_options.onChanged)
            _options.onChanged(now);
    });
    connect(_field, &FormField::valueRestored, this,
            [this](const QVariant &value) { _editor->setPlainText(value.toString()); });
    setObscured(_options.obscureText);
    alignToStart();
    fitHeight();
    if (_options.formKey && _options.formKey->currentForm())
        _options.formKey->currentForm()->registerField(_field);
}

MultilineTextField::~MultilineTextField() {
    // The form lets go of the field before QWidget's destructor deletes it as a child. The key is
    // a plain pointer and has to outlive this widget.
    if (_options.formKey && _options.formKey->currentForm())
        _options.formKey->currentForm()->unregisterField(_field);
}

QString MultilineTextField::text() const {
    return _editor->toPlainText();
}

void MultilineTextField::setObscured(bool obscured) {
    _obscured = obscured;
    // One masked line, as long as the text's first line.
    _mask->setText(text().section(QLatin1Char('\n'), 0, 0));
    // From the first dot on, where a long line runs out at the end.
    _mask->setCursorPosition(0);
    QWidget *shown = obscured ? static_cast<QWidget *>(_mask) : _editor;
    QWidget *hidden = obscured ? static_cast<QWidget *>(_editor) : _mask;
    // Read before the switch: the stack hides the old widget, and a hidden widget loses the focus.
    const bool hadFocus = hidden->hasFocus();
    _stack->setCurrentWidget(shown);
    setFocusProxy(shown);
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
    fitHeight();
}

// With a line spacing of 17, three rows laid out at 17 each make 51 and a fixed height of 55;
// obscured, the same text takes 17 + 4 = 21. An empty text still gets one line.
void MultilineTextField::fitHeight() {
    const int line = _editor->fontMetrics().lineSpacing();
    int height = line;
    if (!_obscured) {
        // The blocks' laid-out rectangles, in pixels: counting lines times
        // the font's line spacing misses a fallback font's taller lines.
        const QTextDocument *document = _editor->document();
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        qreal laidOut = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            laidOut += layout->blockBoundingRect(block).height();
        height = std::max(line, int(std::ceil(laidOut)));
    }
    setFixedHeight(height + 4);
}

bool MultilineTextField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _editor->viewport() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Only a new width changes the wrapping, and fitHeight() itself changes the height. The
        // call is queued because this filter runs before the viewport has handled the resize.
        if (resize->oldSize().width() != resize->size().width())
            QMetaObject::invokeMethod(this, &MultilineTextField::fitHeight, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MultilineTextField::alignToStart() {
    // The side is already picked for the direction; AlignAbsolute keeps Qt from mirroring it
    // again.
    const Qt::Alignment start =
        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    QTextOption option = _editor->document()->defaultTextOption();
    option.setAlignment(start);
    _editor->document()->setDefaultTextOption(option);
    _mask->setAlignment(start | Qt::AlignVCenter);
}

void MultilineTextField::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignToStart();
}

void MultilineTextField::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Later shows must not pull the focus back from where the user has moved it.
    if (_shownOnce)
        return;
    _shownOnce = true;
    if (_options.autofocus && !_options.readOnly)
        _editor->setFocus(Qt::OtherFocusReason);
}
