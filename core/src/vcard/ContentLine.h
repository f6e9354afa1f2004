#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tvmcore {

// One parameter of a content line as written: its name upper-cased, and its
// values with quotes and caret escapes undone. A 3.0 bare value ("TEL;HOME")
// is a parameter with a name and no values.
struct LineParameter {
    QString name;
    std::vector<QString> values;
};

// One unfolded content line of contact-card text: group.NAME;params:value.
// The value stays as written (escapes and all): how to read it depends on
// the property.
struct ContentLine {
    std::optional<QString> group{};
    QString name{}; // upper-cased
    std::vector<LineParameter> parameters{};
    QString value{};
    int lineNumber = 0; // of its first physical line, from 1

    // The values of the parameter, none when it is absent.
    const LineParameter *parameter(QStringView upperName) const;
};

} // namespace tvmcore
