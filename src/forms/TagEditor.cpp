/*
 * Keeps a sorted list of tags and rebuilds the row of chips from it after each change. Typed text
 * goes through parse(), is matched to the known suggestions, merged by added() and handed to
 * setTags(); a chip's remove button reaches setTags() through deleteTag(). setTags() is the one
 * place after construction where _tags changes, so the callback and the chips follow both paths.
 */
#include "forms/TagEditor.h"

#include "controls/FixedAutoComplete.h"
#include "controls/FlowLayout.h"
#include "controls/TabOrder.h"
#include "controls/TagChip.h"
#include "forms/SingleLineField.h"
#include "model/TextHelpers.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

QStringList TagEditor::parse(const QString &text) {
    QStringList out;
    // An empty part ("a,,b") would store a tag that shows as a blank chip.
    for (const QString &tag : normalizeTags(text))
        if (!tag.trimmed().isEmpty())
            out.append(tag);
    return out;
}

// Works on a copy of the current list, taking out the old spelling before the new one goes in:
// {"Work", "home"} with incoming {"work"} gives {"home", "work"}. Since the search runs over the
// growing copy, duplicates within the incoming tags collapse too, and the last spelling wins.
QStringList TagEditor::added(const QStringList &current, const QStringList &incoming) {
    QStringList next = current;
    for (const QString &tag : incoming) {
        const QString lower = tag.toLower();
        for (qsizetype i = 0; i < next.size(); ++i)
            if (next[i].toLower() == lower) {
                next.removeAt(i);
                break;
            }
        next.append(tag);
    }
    // Code-unit order: upper case before lower case.
    std::sort(next.begin(), next.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    return next;
}

// The starting tags are shown in the order given and are not reported through onChanged; sorting
// first happens when a tag is added.
TagEditor::TagEditor(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _tags(_options.initialValue),
      _column(new QVBoxLayout(this)) {
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    _column->setAlignment(Qt::AlignTop);
    if (!_options.readOnly) {
        SingleLineField::Options f;
        f.name = QStringLiteral("tags-text");
        f.monospace = true;
        f.key = _options.fieldKey.isEmpty() ? QStringLiteral("tags-input") : _options.fieldKey;
        f.onSubmitted = _options.onSubmitted;
        // Created without a parent; adding it to the column, which is this widget's layout, makes
        // it a child of the editor.
        _input = new SingleLineField(std::move(f));
        _column->addWidget(_input);
        _autoComplete = new FixedAutoComplete(
            _input, _options.suggestions, [this](const QString &t) { addTags(t); },
            [this](const QString &t) { addTags(t); }, this);
    }
    showChips();
}

void TagEditor::addTags(const QString &text) {
    if (text.trimmed().isEmpty())
        return;
    QStringList incoming = parse(text);
    if (incoming.isEmpty())
        return;
    // A tag the account already has, in whatever letter case it was typed,
    // is that tag: "Work" typed where "work" exists adds "work", never a
    // second tag beside it.
    for (QString &tag : incoming) {
        for (const QString &known : _options.suggestions)
            if (known.compare(tag, Qt::CaseInsensitive) == 0) {
                tag = known;
                break;
            }
    }
    setTags(added(_tags, incoming));
}

// Matches the exact spelling, unlike added(). An unknown tag leaves the list alone and reports
// nothing.
void TagEditor::deleteTag(const QString &tag) {
    const qsizetype at = _tags.indexOf(tag);
    if (at < 0)
        return;
    QStringList next = _tags;
    next.removeAt(at);
    setTags(std::move(next));
}

// The callback runs before _tags is replaced, so a handler must use the list it is given: tags()
// still returns the old one at that moment.
void TagEditor::setTags(QStringList tags) {
    if (_options.onChanged)
        _options.onChanged(tags);
    _tags = std::move(tags);
    showChips();
}

void TagEditor::showChips() {
    if (_chips) {
        _column->removeWidget(_chips);
        _chips->hide();
        // Deletion waits for the event loop because this call may come from the clicked signal of
        // a remove button inside these chips; deleting them here would destroy the sender while it
        // is still emitting.
        _chips->deleteLater();
        _chips = nullptr;
    }
    // With no tags there is no chip container at all and _chips stays null, so the column keeps no
    // empty row or spacing for it.
    if (_tags.isEmpty())
        return;
    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("tag-chips"));
    auto *flow = new FlowLayout(_chips, 10, 10);
    flow->setContentsMargins(0, 8, 0, 0);
    for (const QString &tag : std::as_const(_tags)) {
        auto *chip = new QWidget;
        chip->setObjectName(QStringLiteral("tag:") + tag);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(new TagChip(tag));
        if (!_options.readOnly) {
            auto *remove = new QToolButton;
            remove->setObjectName(QStringLiteral("delete-tag:") + tag);
            remove->setText(QStringLiteral("\u00D7"));
            remove->setAutoRaise(true);
            remove->setToolTip(tag);
            // The tag is captured by value, since the loop's reference points into _tags, which
            // deleteTag() replaces.
            connect(remove, &QToolButton::clicked, this, [this, tag] { deleteTag(tag); });
            row->addWidget(remove);
        }
        flow->addWidget(chip);
    }
    _column->addWidget(_chips);
    // The chips read after the field above them, not after the whole form.
    TabOrder::placeInLayoutOrder(_chips);
}
