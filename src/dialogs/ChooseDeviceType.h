#pragma once

#include "dialogs/DeviceType.h"

#include <QWidget>

#include <functional>

class RadioMenu;

// The choice of the other device's kind: the prompt ("which kind" when
// `question` is set, else "select the type"), Mobile and Desktop as a radio
// list ("device-type:mobile", "device-type:desktop"), and the notice under
// them when one is given.
class ChooseDeviceType : public QWidget {
    Q_OBJECT
public:
    ChooseDeviceType(std::function<void(DeviceType)> onChanged, bool question,
                     QWidget *notice = nullptr, DeviceType initial = DeviceType::Mobile,
                     QWidget *parent = nullptr);

    DeviceType chosen() const { return _chosen; }

private:
    std::function<void(DeviceType)> _onChanged;
    DeviceType _chosen;
};
