#pragma once

#include <QWidget>

#include <functional>

class AppIconButton;
class FormKey;
class FormSection;
class QVBoxLayout;

// A titled group whose content the person shows or hides with the title cell
// or its expand button. The content is built only while shown, so its cells
// leave the form while the section is collapsed.
class ExpandFormSection : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t expandLessGlyph = 0xE5CE;
    static constexpr char32_t expandMoreGlyph = 0xE5CF;

    struct Options {
        QString title;
        // Builds the content each time the section opens.
        std::function<QWidget *()> child;
        FormKey *formKey = nullptr;
        bool expanded = false;
        bool showTitle = true;
        // Runs after each toggle with the new state.
        std::function<void(bool expanded)> onToggled;
    };

    explicit ExpandFormSection(Options options, QWidget *parent = nullptr);

    bool isExpanded() const { return _expanded; }
    void toggleVisibility();

    FormSection *section() const { return _section; }
    AppIconButton *expandButton() const;

private:
    void rebuild();

    Options _options;
    bool _expanded = false;
    QVBoxLayout *_layout;
    FormSection *_section = nullptr;
};
