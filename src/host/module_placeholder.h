#pragma once
// What a module panel shows underneath the module's own window: seen only when the
// module did not load.
#include <QWidget>

class QLabel;

namespace kavro::controls {
class LinkLabel;
}

namespace kavro::host {

class ModulePlaceholder : public QWidget {
    Q_OBJECT
public:
    // moduleTitle: kPhraseModuleTitle, kOrderModuleTitle or kAidModuleTitle.
    ModulePlaceholder(const QString &moduleTitle, QWidget *parent);

    QLabel *label() const { return label_; }
    controls::LinkLabel *siteLink() const { return siteLink_; }
    controls::LinkLabel *supportLink() const { return supportLink_; }

private:
    QLabel *label_;
    controls::LinkLabel *siteLink_;
    controls::LinkLabel *supportLink_;
};

} // namespace kavro::host
