#include "forms/ExpandFormSection.h"

#include "controls/AppIconButton.h"
#include "controls/TabOrder.h"
#include "forms/FormSection.h"

#include <QVBoxLayout>

ExpandFormSection::ExpandFormSection(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _expanded(_options.expanded),
      _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    rebuild();
}

AppIconButton *ExpandFormSection::expandButton() const {
    return _section ? _section->findChild<AppIconButton *>(QStringLiteral("expand-section"))
                    : nullptr;
}

void ExpandFormSection::toggleVisibility() {
    _expanded = !_expanded;
    rebuild();
    if (_options.onToggled)
        _options.onToggled(_expanded);
}

void ExpandFormSection::rebuild() {
    // The button that was pressed from the keyboard keeps the focus in the
    // section built anew.
    AppIconButton *pressed = expandButton();
    const bool hadFocus = pressed && pressed->hasFocus();
    if (_section) {
        // The tap that asked for this may come from inside the old section.
        _layout->removeWidget(_section);
        _section->hide();
        _section->setObjectName(QString());
        _section->deleteLater();
        _section = nullptr;
    }
    FormSection::Options s;
    s.title = _options.title;
    s.formKey = _options.formKey;
    s.showTitle = _options.showTitle;
    s.child = _expanded && _options.child ? _options.child() : nullptr;
    CellDecoration d;
    d.border = true;
    d.first = true;
    d.last = !_expanded;
    s.cellDecoration = d;
    const bool expanded = _expanded;
    s.trailing = [this, expanded](FormCell *, QWidget *) -> QWidget * {
        AppIconButton::Options b;
        b.icon = expanded ? expandLessGlyph : expandMoreGlyph;
        b.buttonKey = QStringLiteral("expand-section");
        b.isSelected = false;
        b.onPressed = [this] { toggleVisibility(); };
        return new AppIconButton(std::move(b));
    };
    s.onTap = [this] { toggleVisibility(); };
    _section = new FormSection(std::move(s), this);
    _layout->addWidget(_section);
    // Built again, the section would join the end of the window's focus
    // chain: Tab reads it where it stands, before the content it opens.
    TabOrder::placeInLayoutOrder(_section);
    if (hadFocus)
        if (AppIconButton *button = expandButton())
            button->setFocus(Qt::OtherFocusReason);
}
