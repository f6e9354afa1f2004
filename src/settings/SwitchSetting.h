#pragma once

#include "settings/SettingTile.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

class ElidedLabel;
class SwitchMark;

// A settings row with an on/off switch. The value shown is the row's own:
// it is taken from `value` once, when the row is made, and a later
// setOptions leaves it alone (a page that must show a value from outside
// makes a new row). A tap on the row, on the switch, or Space while the row
// has focus asks onBeforeChange with the value before the change; only on
// true does the value flip and onChanged start, not awaited (its failure is
// logged and shown as an error toast). Taps while the check is pending are
// ignored, so that one tap runs one check.
class SwitchSetting : public SettingTile {
    Q_OBJECT
public:
    struct Options {
        bool value = false;
        QString title{};
        std::optional<QString> subTitle{};
        std::optional<char32_t> leading{};
        std::function<QCoro::Task<bool>(bool current)> onBeforeChange{};
        std::function<QCoro::Task<void>(bool value)> onChanged{};
        // The texts of the help alert; no help button when empty.
        QStringList help{};
        // A notice at the end of the help, in an information alert.
        std::optional<QString> helpNotice{};
        bool enabled = true;
    };

    explicit SwitchSetting(Options options, QWidget *parent = nullptr);

    bool value() const { return _value; }
    bool isPending() const { return _pending; }
    SwitchMark *switchMark() const { return _switch; }

    // The row built again from new options, keeping the value it shows.
    void setOptions(Options options);

signals:
    // After each tap has been settled, whatever its outcome.
    void settled();

private:
    QCoro::Task<void> toggle();
    void requestToggle();
    QWidget *buildTitle();

    Options _options;
    bool _value;
    bool _pending = false;
    SwitchMark *_switch;
};
