/*
 * A flat button that shows one scheme of a list in dimmed text; each click steps to the next and
 * then tells the callback.
 */
#include "forms/WebSchemeToggle.h"

#include "colors/TextStyles.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

// A scheme missing from the list gives indexOf -1, which becomes index 0. _index can search
// _schemes because it is declared after it.
WebSchemeToggle::WebSchemeToggle(QStringList schemes, const QString &scheme,
                                 ChangeHandler onChanged, QWidget *parent)
    : QToolButton(parent), _schemes(std::move(schemes)), _onChanged(std::move(onChanged)),
      _index(std::max<qsizetype>(0, _schemes.indexOf(scheme))) {
    setObjectName(QStringLiteral("scheme-toggle"));
    setAutoRaise(true);
    // A click leaves the keyboard focus where it was, such as in the address field.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(Qt::LeftToRight);
    setFont(TextStyles::textFieldStyle(true));
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0 2px; }"));
    QPalette p = palette();
    QColor dim = p.color(QPalette::PlaceholderText);
    dim.setAlphaF(0.5f);
    p.setColor(QPalette::ButtonText, dim);
    setPalette(p);
    if (_schemes.size() >= 2)
        setToolTip(controlCatalogue(parent).changeScheme());
    showScheme();
    connect(this, &QToolButton::clicked, this, &WebSchemeToggle::next);
}

void WebSchemeToggle::next() {
    if (_schemes.isEmpty())
        return;
    // With two schemes the index goes 0, 1, 0. An empty list has returned above, as a remainder by
    // zero is undefined.
    _index = (_index + 1) % int(_schemes.size());
    showScheme();
    if (_onChanged)
        _onChanged(_index, scheme());
}

void WebSchemeToggle::showScheme() {
    // A map position is written without "//".
    const QString s = scheme();
    // The mark keeps "https://" in that order inside a right-to-left page.
    setText((s == QLatin1String("geo:") ? s : s + QStringLiteral("//")) + QChar(0x200E));
}
