/*
 * Translates the tag options into those of a general form cell whose field is a TagEditor. The
 * translation runs before the base class is constructed, so it is a free function that works from
 * the options and the parent alone.
 */
#include "forms/TagsFormCell.h"

#include "forms/TagEditor.h"
#include "model/UserScope.h"
#include "model/user/User.h"

namespace {
FormCell::Options cellOptions(const TagsFormCell::TagsOptions &t, QWidget *parent) {
    FormCell::Options o;
    o.name = t.name;
    o.formKey = t.formKey;
    o.label = t.label;
    o.errorText = t.errorText;
    o.cellDecoration = t.cellDecoration;
    o.readOnly = t.readOnly;
    o.readOnlyPopupMenuItems = t.readOnlyPopupMenuItems;
    o.optional = true;
    o.contentPadding = QMargins(0, 8, 0, 8);
    o.key = t.name + QStringLiteral("-cell");
    // An editable cell gets an invisible zero-size widget as its trailing part; a read-only cell
    // leaves the builder unset.
    if (!t.readOnly)
        o.trailingBuilder = [](FormCell *, QWidget *) -> QWidget * {
            auto *empty = new QWidget;
            empty->setFixedSize(0, 0);
            return empty;
        };
    QStringList suggestions;
    // A list that is present but empty still counts as given, so the user's tag names are
    // consulted only when the option is absent.
    if (t.suggestions)
        suggestions = *t.suggestions;
    else if (User *user = UserScope::of(parent))
        suggestions = user->tagNames();
    o.fieldBuilder = [t, suggestions](FormCell *cell) -> QWidget * {
        TagEditor::Options e;
        e.initialValue = t.initialValue;
        e.onChanged = t.onChanged;
        e.fieldKey = t.fieldKey;
        e.readOnly = cell->isReadOnly();
        e.suggestions = suggestions;
        e.onSubmitted = t.onSubmitted;
        return new TagEditor(std::move(e));
    };
    return o;
}
} // namespace

TagsFormCell::TagsFormCell(TagsOptions options, QWidget *parent)
    : FormCell(cellOptions(options, parent), parent) {}

TagEditor *TagsFormCell::editor() const {
    // The cast holds because the field builder above creates a TagEditor and nothing else.
    return static_cast<TagEditor *>(field());
}
