/*
 * Lays out a settings row as a leading icon, a title over a subtitle, and a trailing widget, and
 * makes it act as a button when it has a tap callback. A mouse release and Space or Enter both end
 * in tap, while the pressed, hover and focus states only decide the fill that paintEvent draws.
 * The row deletes the old title, subtitle or trailing widget when a new one is set, so a pointer
 * to a replaced one must not be used again.
 */
#include "settings/SettingTile.h"

#include "colors/ThemeColors.h"
#include "controls/FocusRing.h"
#include "settings/SettingSubTitle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

SettingTile::SettingTile(Options options, QWidget *parent)
    : QWidget(parent), _onTap(std::move(options.onTap)), _tileColor(options.tileColor),
      _hoverColor(options.hoverColor), _splashColor(options.splashColor),
      _texts(new QVBoxLayout), _row(new QHBoxLayout(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(56);
    // Makes Qt repaint the row when the pointer enters or leaves, which the hover fill in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    // A full-width row with square corners, and so is its ring.
    FocusRing::setCornerRadius(this, 0);
    // Without a callback the row is given neither keyboard focus nor the hand cursor, and the
    // arrow keys then pass over it.
    if (_onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    _row->setContentsMargins(16, 8, 16, 8);
    _row->setSpacing(16);
    if (options.leading) {
        options.leading->setObjectName(QStringLiteral("leading"));
        options.leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        _row->addWidget(options.leading, 0, Qt::AlignVCenter);
    }
    _texts->setContentsMargins(0, 0, 0, 0);
    _texts->setSpacing(2);
    _row->addLayout(_texts, 1);
    setTitleView(options.title);
    setSubTitle(options.subTitle);
    setTrailing(options.trailing);
}

// The title goes in at index 0, so one set later still stands above the subtitle. Null removes the
// title.
void SettingTile::setTitleView(QWidget *title) {
    delete _title;
    _title = title;
    if (_title)
        _texts->insertWidget(0, _title);
}

void SettingTile::setSubTitle(SettingSubTitle *subTitle) {
    delete _subTitle;
    _subTitle = subTitle;
    if (_subTitle)
        _texts->addWidget(_subTitle);
}

// Null removes the widget. A new one is added after the stretching text column, which pushes it to
// the far end of the row.
void SettingTile::setTrailing(QWidget *trailing) {
    delete _trailing;
    _trailing = trailing;
    if (_trailing) {
        // A name the widget already has is kept; only an unnamed one becomes "trailing".
        _trailing->setObjectName(_trailing->objectName().isEmpty() ? QStringLiteral("trailing")
                                                                   : _trailing->objectName());
        _row->addWidget(_trailing, 0, Qt::AlignVCenter);
    }
}

void SettingTile::setTileColor(std::optional<QColor> color) {
    _tileColor = color;
    update();
}

// Mouse and keyboard both come through here, so a disabled row is held back in one place.
void SettingTile::tap() {
    if (_onTap && isEnabled())
        _onTap();
}

void SettingTile::paintEvent(QPaintEvent *) {
    const ThemeColors colors = ThemeColors::current();
    QPainter painter(this);
    // Drawn for plain and disabled rows too; the feedback fills below go over it.
    if (_tileColor)
        painter.fillRect(rect(), *_tileColor);
    if (!isTappable() || !isEnabled())
        return;
    // Pressed wins over hover and focus. Without colours of its own, the row uses the theme's
    // focus colour for both fills.
    if (_pressed)
        painter.fillRect(rect(), _splashColor.value_or(colors.focusColor()));
    else if (underMouse() || hasFocus())
        painter.fillRect(rect(), _hoverColor.value_or(colors.focusColor()));
}

void SettingTile::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && isTappable()) {
        _pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void SettingTile::mouseReleaseEvent(QMouseEvent *event) {
    // Cleared for whichever button and position, so the pressed fill does not stay when the
    // release falls outside the row.
    _pressed = false;
    update();
    // A release outside the row does not tap, so a press can be cancelled by dragging off it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SettingTile::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Up and Down go from row to row of the page, as its lists read,
        // rather than scrolling under the focused row; Home and End to its
        // first and last row.
        QWidget *page = window();
        // The search covers the content of the nearest scroll area, or the whole window when the
        // row is in none.
        for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(outer)) {
                page = area->widget();
                break;
            }
        QList<SettingTile *> rows = page->findChildren<SettingTile *>();
        // Only rows that Tab could reach take part.
        rows.removeIf([page](const SettingTile *row) {
            return !row->isVisibleTo(page) || !row->isEnabled() ||
                   !(row->focusPolicy() & Qt::TabFocus);
        });
        // Rows may have different parents, so their own y values do not compare; each is mapped to
        // the page first. The stable sort keeps rows at the same height in the order they were
        // found.
        std::stable_sort(rows.begin(), rows.end(), [page](const QWidget *a, const QWidget *b) {
            return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
        });
        const qsizetype at = rows.indexOf(this);
        // With four rows and the focus on the first (at is 0), Up gives -1 and the focus stays,
        // Down gives 1, and End gives 3.
        qsizetype to = at + (key == Qt::Key_Down ? 1 : -1);
        if (key == Qt::Key_Home)
            to = 0;
        else if (key == Qt::Key_End)
            to = rows.size() - 1;
        // Accepted even when there is no row to go to, so the scroll area does not scroll instead.
        event->accept();
        if (at >= 0 && to >= 0 && to < rows.size())
            rows.at(to)->setFocus(Qt::TabFocusReason);
        return;
    }
    if (isTappable() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                         event->key() == Qt::Key_Enter)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingTile::changeEvent(QEvent *event) {
    // A row that is enabled again gets the hand cursor back only if it can be tapped.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isTappable() && isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::changeEvent(event);
}
