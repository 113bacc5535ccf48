#pragma once
// The import panel: chooses the chat client's phrase export and turns all of its
// phrases into one new category.
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kavro::controls {
class MultiLineToolTip;
class SkinButton;
}

namespace kavro::phrases {

class Listmark2;

class ImportPanel : public QWidget {
    Q_OBJECT
public:
    // 330 and 420 twips from the panel's left and top edges.
    static constexpr QPoint kPosition{330 / 15, 420 / 15};

    ImportPanel(QWidget *panel, Listmark2 *categories);

    // Where the program folder is (the dialog's first folder).
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }

    void open();
    void chooseFile();
    void runImport();

    QLineEdit *fileBox() const { return m_fileBox; }
    QToolButton *fileButton() const { return m_fileButton; }
    controls::SkinButton *importButton() const { return m_importButton; }
    QToolButton *closeButton() const { return m_closeButton; }
    QLabel *statusLine() const { return m_status; }
    controls::MultiLineToolTip *fileButtonTip() const { return m_fileTip; }
    bool fileBoxShowsPrompt() const;

signals:
    // The close button: the overlay goes too.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showPrompt();
    void setFileBoxColour(const QColor &colour);

    Listmark2 *m_categories;
    QString m_programFolder;
    QLineEdit *m_fileBox;
    QToolButton *m_fileButton;
    controls::SkinButton *m_importButton;
    QToolButton *m_closeButton;
    QLabel *m_status;
    controls::MultiLineToolTip *m_fileTip;
};

} // namespace kavro::phrases
