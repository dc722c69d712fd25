#include "ui/form.h"

#include <algorithm>
#include <vector>

namespace orv::ui {
namespace {

std::vector<const Form*>& Forms() {
    static std::vector<const Form*> forms;
    return forms;
}

}  // namespace

Form::Form(std::string name) : name_(std::move(name)) {
    Forms().push_back(this);
}

Form::~Form() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

bool IsFormOpen(const std::string& name) {
    const auto& forms = Forms();
    return std::any_of(forms.rbegin(), forms.rend(), [&](const Form* f) { return f->Name() == name; });
}

}  // namespace orv::ui
