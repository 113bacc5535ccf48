#pragma once
// The about box: borderless with a drop shadow, dragged by a press anywhere, with a
// close button and links to the maker's site, help and version history.
#include <QPoint>
#include <QWidget>

namespace kavro::controls {
class DropShadow;
class LinkLabel;
class SkinButton;
} // namespace kavro::controls

namespace kavro::host {

class About : public QWidget {
    Q_OBJECT
public:
    explicit About(QWidget *owner = nullptr);

    controls::SkinButton *closeButton() const { return close_; }
    controls::LinkLabel *siteLink() const { return site_; }
    controls::LinkLabel *helpLink() const { return help_; }
    controls::LinkLabel *versionLink() const { return version_; }
    controls::DropShadow *dropShadow() const { return shadow_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    controls::SkinButton *close_;
    controls::LinkLabel *site_;
    controls::LinkLabel *help_;
    controls::LinkLabel *version_;
    controls::DropShadow *shadow_;
    bool dragging_ = false;
    QPoint grab_;
};

} // namespace kavro::host
