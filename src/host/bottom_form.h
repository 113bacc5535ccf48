#pragma once
// The typing-aid panel docked below the chat workbench window; the typing-aid module
// puts its window in here.
#include <QWidget>

namespace kavro::host {

class ModulePlaceholder;

class BottomForm : public QWidget {
    Q_OBJECT
public:
    explicit BottomForm(QWidget *parent = nullptr);

    ModulePlaceholder *placeholder() const { return placeholder_; }

private:
    ModulePlaceholder *placeholder_;
};

} // namespace kavro::host
