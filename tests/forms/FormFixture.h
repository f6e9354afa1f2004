#pragma once

// A form builder form with its key attached, read back by field name, and
// typing into its fields.

#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"

#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QVariant>

struct Form {
    FormKey key;
    FormBuilderForm form;
    Form() { key.attach(&form); }
    QVariant value(const QString &name) {
        form.save();
        for (const auto &[field, value] : form.values())
            if (field == name)
                return value;
        return {};
    }
};

using tvmtest::retype;
