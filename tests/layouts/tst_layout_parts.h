#pragma once

#include <QObject>

namespace tst_layout_parts {

// The parts that need no account: the window close, the update button and
// the drop frame's shape.
class LayoutPartsTest : public QObject {
    Q_OBJECT

private slots:
    void windowClose_data();
    void windowClose();
    void softwareUpdate_data();
    void softwareUpdate();
    void dropFrameShape();
    void localFilePaths();
};

} // namespace tst_layout_parts
