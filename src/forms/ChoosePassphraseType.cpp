#include "forms/ChoosePassphraseType.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "controls/RadioMark.h"
#include "controls/RadioMenuTile.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

QString textOf(PassphraseSelectionType type) {
    return type == PassphraseSelectionType::generated
               ? QStringLiteral("PassphraseSelectionType.generated")
               : QStringLiteral("PassphraseSelectionType.manual");
}

namespace {
// Marks the tiles among the widgets around them (a focus ring, say).
constexpr const char *tileProperty = "passphraseTypeTile";

// A tile that reports taps anywhere on it.
class Tile : public QWidget {
public:
    std::function<void()> onTap;
    Tile() { setProperty(tileProperty, true); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap)
            onTap();
    }
    void keyPressEvent(QKeyEvent *event) override {
        const int key = event->key();
        if ((key == Qt::Key_Space || key == Qt::Key_Return) && onTap) {
            onTap();
        } else if ((key == Qt::Key_Up || key == Qt::Key_Down) &&
                   (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                   parentWidget()) {
            // The arrows move the focus within the choice, the tiles top to
            // bottom; the first and last stay put. Space or Enter chooses.
            QList<QWidget *> tiles;
            for (QWidget *sibling :
                 parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (sibling->property(tileProperty).toBool())
                    tiles << sibling;
            std::sort(tiles.begin(), tiles.end(),
                      [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
            const qsizetype to = tiles.indexOf(this) + (key == Qt::Key_Down ? 1 : -1);
            if (to >= 0 && to < tiles.size())
                tiles.at(to)->setFocus(Qt::OtherFocusReason);
            event->accept();
        } else {
            QWidget::keyPressEvent(event);
        }
    }
};
} // namespace

ChoosePassphraseType::ChoosePassphraseType(std::function<void(PassphraseSelectionType)> onChanged,
                                           PassphraseSelectionType value, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged)), _type(value) {
    const AppLocalizations &messages = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const struct {
        const char *key;
        PassphraseSelectionType type;
        QString title;
        QString subtitle;
    } rows[] = {
        {"choose-diceware-password", PassphraseSelectionType::generated, messages.randomPassword(),
         messages.refreshPassword()},
        {"choose-custom-password", PassphraseSelectionType::manual, messages.choosePassword(),
         messages.excellentStrength()},
    };
    for (int i = 0; i < 2; ++i) {
        auto *tile = new Tile;
        tile->setObjectName(QString::fromLatin1(rows[i].key));
        tile->setFocusPolicy(Qt::StrongFocus);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setAutoFillBackground(true);
        const PassphraseSelectionType type = rows[i].type;
        tile->onTap = [this, type] { tap(type); };
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 8, 12, 8);
        auto *mark = new RadioMark;
        mark->setObjectName(QString::fromLatin1(rows[i].key) + QStringLiteral(":mark"));
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(rows[i].title);
        auto *subtitle = new QLabel(rows[i].subtitle);
        for (QLabel *label : {title, subtitle}) {
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setForegroundRole(QPalette::PlaceholderText);
            texts->addWidget(label);
        }
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        row->addLayout(texts, 1);
        column->addWidget(tile);
        _tiles[i] = tile;
        _marks[i] = mark;
    }
    showChoice();
}

void ChoosePassphraseType::tap(PassphraseSelectionType type) {
    _type = type;
    showChoice();
    if (_onChanged)
        _onChanged(type);
}

void ChoosePassphraseType::showChoice() {
    const ThemeColors colors = ThemeColors::current();
    const QColor selected = colors.surface3();
    for (int i = 0; i < 2; ++i) {
        const bool on = int(_type) == i;
        // The marks take the texts' colour: the style's own would vanish on
        // the signed-out gradient.
        _marks[i]->setColors(colors.textSecondary(), RadioMenuTile::selectedContentColor());
        _marks[i]->setChecked(on);
        QPalette p = _tiles[i]->palette();
        p.setColor(QPalette::Window, on ? selected : QColor(Qt::transparent));
        _tiles[i]->setPalette(p);
    }
}
