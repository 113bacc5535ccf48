#pragma once
// A progress bar with a text of its own over it (not a percentage pattern: the texts
// carry module names, which may hold any character).
#include <QString>
#include <QWidget>

namespace kavro::updater {

class ProgressStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressStrip(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setValue(int value);
    void setText(const QString &text);
    int value() const { return value_; }
    QString text() const { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
    QString text_;
};

} // namespace kavro::updater
