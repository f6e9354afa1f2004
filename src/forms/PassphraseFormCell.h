#pragma once

#include "forms/FormCell.h"
#include "forms/FormField.h"

#include <QCoro/QCoroTask>
#include <QMenu>
#include <QPointer>

#include <memory>

class PassphraseField;
class QValidator;
class ViewToggleIcon;

// What a password cell offers beside the field.
struct PassphraseFieldOptions {
    bool viewable = false;
    bool passwordAssistant = false;
    // The assistant button opens the PIN assistant.
    bool pin = false;
};

// Every value typed like a password: obscured at first, shown and hidden with
// the eye (or, read-only, from the cell's menu), and filled from the password
// or PIN assistant through the form field, so change handlers run as for typing.
class PassphraseFormCell : public FormCell {
    Q_OBJECT
public:
    static constexpr QRgb darkText = 0xFFC5C6D0;
    static constexpr QRgb darkHint = 0xFF585E71;
    static constexpr char32_t assistantGlyph = 0xE73C;
    static constexpr char32_t showMenuGlyph = 0xE8F4;
    static constexpr char32_t hideMenuGlyph = 0xE8F5;

    // Opens an assistant (pin or not) and answers the chosen value.
    using AssistantOpener =
        std::function<QCoro::Task<std::optional<QString>>(QWidget *parent, bool pin)>;

    struct PassOptions {
        QString name;
        FormKey *formKey = nullptr;
        QString fieldKey;
        CellDecoration cellDecoration;
        std::optional<QString> label;
        std::optional<QString> errorText;
        std::optional<QString> hintText;
        bool optional = false;
        bool hideCopyButton = false;
        bool readOnly = false;
        bool autofocus = false;
        Qt::InputMethodHints keyboardType = Qt::ImhNone;
        std::optional<QString> initialValue;
        std::function<void(const QString &)> onSubmitted;
        FormField::Validator validator;
        QValidator *inputFormatter = nullptr;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        PassphraseFieldOptions options;
        bool useTrailingBuilder = false;
        TrailingBuilder trailingBuilder;
        std::function<void(const QString &)> onChanged;
        bool onDarkSurface = false;
        // The password and PIN assistant dialogs when absent.
        AssistantOpener openAssistant;
    };

    explicit PassphraseFormCell(PassOptions options, QWidget *parent = nullptr);

    bool isObscured() const { return _obscured->value; }
    void setObscured(bool obscured);
    PassphraseField *passphraseField() const;
    ViewToggleIcon *viewToggle() const;

    // Opens the assistant and writes its value into the form field.
    QCoro::Task<void> useAssistant();

    // While editing, the field's own text menu (menu key, Shift+F10 or a
    // secondary click) also shows or hides the value and opens the
    // assistant: the buttons beside the field are left out of the Tab
    // order, so the keyboard reaches them here. The shown menu, or null.
    QMenu *editMenu() const { return _editMenu; }

    struct Shared {
        bool value = true;
        PassphraseFormCell *cell = nullptr;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opened from the keyboard in a right-to-left field, the menu hangs
    // leftwards from the given point.
    void openEditMenu(const QPoint &globalPos, bool leftwards = false);
    PassphraseFormCell(PassOptions options, std::shared_ptr<Shared> obscured, QWidget *parent);
    static Options cellOptions(const PassOptions &p, const std::shared_ptr<Shared> &obscured);

    PassOptions _passOptions;
    std::shared_ptr<Shared> _obscured;
    QPointer<QMenu> _editMenu;
};
