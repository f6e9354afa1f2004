#include "model/TextOrUriPropertyExtension.h"

QString TextOrUriPropertyExtension::value(const TextOrUriProperty &property) {
    return std::visit(tvm::Overloaded{
                          [](const TextOrUriProperty_Text &t) { return t.property().value; },
                          [](const TextOrUriProperty_Uri &u) { return u.property().value; },
                      },
                      property);
}

std::optional<Parameters>
TextOrUriPropertyExtension::parameters(const TextOrUriProperty &property) {
    return std::visit(tvm::Overloaded{
                          [](const TextOrUriProperty_Text &t) { return t.property().parameters; },
                          [](const TextOrUriProperty_Uri &u) { return u.property().parameters; },
                      },
                      property);
}
