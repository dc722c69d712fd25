// Forms: the program's top-level windows that carry a form name, listed in
// the order of their creation.
#pragma once

#include <string>

#include "ui/window.h"

namespace orv::ui {

class Form : public Window {
public:
    explicit Form(std::string name);
    ~Form() override;

    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// True when one of the program's forms, visible or hidden, has exactly this
// name (the list is scanned from its last entry to its first).
bool IsFormOpen(const std::string& name);

}  // namespace orv::ui
