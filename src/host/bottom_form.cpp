#include "host/bottom_form.h"

#include "host/module_placeholder.h"
#include "host/placeholder_text.h"
#include "host/tracking_logic.h"

#include <QVBoxLayout>

namespace kavro::host {

BottomForm::BottomForm(QWidget *parent)
    // Borderless and out of the task bar.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("bottomForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    placeholder_ = new ModulePlaceholder(kAidModuleTitle, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tracking loop sets the size; the placeholder's text must not hold it up.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(placeholder_);
    resize(620, twipsToPixels(kPanelHeightTwips));
}

} // namespace kavro::host
