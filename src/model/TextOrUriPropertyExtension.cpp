#include "model/TextOrUriPropertyExtension.h"

QString TextOrUriPropertyExtension::value(const TextOrUriProperty &property) {
    return std::visit(tvm::Overloaded{
                          [](const TextOrUriProperty_Text &t) { return t.field0.value; },
                          [](const TextOrUriProperty_Uri &u) { return u.field0.value; },
                      },
                      property);
}

std::optional<Parameters>
TextOrUriPropertyExtension::parameters(const TextOrUriProperty &property) {
    return std::visit(tvm::Overloaded{
                          [](const TextOrUriProperty_Text &t) { return t.field0.parameters; },
                          [](const TextOrUriProperty_Uri &u) { return u.field0.parameters; },
                      },
                      property);
}
