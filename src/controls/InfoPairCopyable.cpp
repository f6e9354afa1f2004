/*
 * Makes a label and value pair act as one large copy button. The base shows the texts and a faint
 * glyph, while this class keeps the full value apart from what is shown. Mouse and keyboard
 * handlers both copy that kept value.
 */
#include "controls/InfoPairCopyable.h"

#include "colors/ThemeColors.h"
#include "helpers/AppClipboard.h"
#include "icons/GlyphIcon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
GlyphIcon *copyIcon() {
    // Created without a parent; the base class adopts it when it adds it to its row.
    auto *icon = new GlyphIcon(InfoPairCopyable::copyGlyph);
    QColor faint = ThemeColors::current().textSecondary();
    // 0x19 is 25 of 255, about a tenth of full opacity.
    faint.setAlpha(0x19);
    icon->setColor(faint);
    icon->setObjectName(QStringLiteral("copy"));
    return icon;
}
} // namespace

InfoPairCopyable::InfoPairCopyable(const QString &label, const QString &value,
                                   const std::optional<QString> &displayValue, QWidget *parent)
    : InfoPair(label, displayValue.value_or(value), copyIcon(), parent), _copied(value) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Clicks anywhere, gaps and texts included, reach the pair.
    InfoPair::value()->setTextInteractionFlags(Qt::NoTextInteraction);
    for (QWidget *part : {static_cast<QWidget *>(InfoPair::label()),
                          static_cast<QWidget *>(InfoPair::value()), trailing()})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InfoPairCopyable::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Enter on the number pad carries the keypad modifier, so it is masked out before the check;
    // with Shift, Alt or Ctrl held these keys do not count.
    const bool pressed = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                         (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
    // Ctrl+C copies it too, as it does every other value that has the focus.
    if (!event->isAutoRepeat() && (pressed || event->matches(QKeySequence::Copy))) {
        event->accept();
        copyToClipboard(_copied, this);
        return;
    }
    InfoPair::keyPressEvent(event);
}

void InfoPairCopyable::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        copyToClipboard(_copied, this);
}
