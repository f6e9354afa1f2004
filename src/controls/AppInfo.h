#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// The application's name and its version line ("<version> (build <n>)").
class AppInfo : public QWidget {
    Q_OBJECT
public:
    explicit AppInfo(bool centered, const std::optional<QString> &name = {},
                     QWidget *parent = nullptr);

    QLabel *nameLabel() const { return _name; }
    QLabel *versionLabel() const { return _version; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *_name;
    QLabel *_version;
};
