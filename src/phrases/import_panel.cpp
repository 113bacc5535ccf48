/*
 * Lets the seller choose a phrase file and import it as a new category of the current account. The
 * path box shows a grey prompt while no path is given: the prompt is cleared on focus and comes
 * back when the box is left empty. runImport passes the box text, the phrase file and a copy of
 * the categories to importPhraseFile, whose progress messages appear in the status line. On
 * success the new category joins the category list and the box returns to its prompt. The close
 * button hides the panel and emits closed.
 */
#include "phrases/import_panel.h"

#include "controls/file_dialog.h"
#include "controls/skin_button.h"
#include "controls/tooltip_multiline.h"
#include "phrases/listmark2.h"
#include "phrases/panel_texts.h"
#include "phrases/phrase_import.h"
#include "phrases/pictures.h"
#include "phrases/panel_colors.h"
#include "web/clock.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace kavro::phrases {

namespace {
// Every child's position below is computed from this fixed size.
constexpr QSize kSize{330, 132};
}

ImportPanel::ImportPanel(QWidget *panel, Listmark2 *categories)
    : QWidget(panel),
      m_categories(categories),
      m_fileBox(new QLineEdit(this)),
      m_fileButton(new QToolButton(this)),
      m_importButton(new controls::SkinButton(kImportCaption, this)),
      m_closeButton(new QToolButton(this)),
      m_status(new QLabel(this)),
      m_fileTip(new controls::MultiLineToolTip(m_fileButton, kToolTipWidth, kToolTipDelayMs, kToolTipKeepMs))
{
    setObjectName(QStringLiteral("ImportPanel"));
    m_fileBox->setObjectName(QStringLiteral("fileBox"));
    m_fileButton->setObjectName(QStringLiteral("fileButton"));
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_status->setObjectName(QStringLiteral("statusLine"));
    setFixedSize(kSize);

    m_closeButton->setAutoRaise(true);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIcon(icon(Icon::Close));
    m_closeButton->setFixedSize(24, 24);
    // Top-right corner, 4 pixels in: 330 - 28 = 302.
    m_closeButton->move(kSize.width() - 28, 4);

    // Leaves 16 pixels on each side and 32 for the folder button: 330 - 64 = 266 pixels wide.
    m_fileBox->setGeometry(16, 36, kSize.width() - 32 - 32, 26);
    m_fileButton->setAutoRaise(true);
    m_fileButton->setFocusPolicy(Qt::NoFocus);
    m_fileButton->setIcon(icon(Icon::Folder));
    m_fileButton->setIconSize(QSize(18, 18));
    m_fileButton->setFixedSize(28, 26);
    // The box's right() is 16 + 266 - 1 = 281, so the button starts at x = 285 and ends at 313.
    m_fileButton->move(m_fileBox->geometry().right() + 4, 36);
    m_fileTip->setText(kImportFileButtonTip);

    m_importButton->setFaceColor(QColor(255, 128, 0), QColor(255, 150, 40));
    m_importButton->setCaptionColor(Qt::white);
    m_importButton->setFocusPolicy(Qt::NoFocus);
    m_importButton->setGeometry(16, 72, 80, 26);

    m_status->setGeometry(16, 104, kSize.width() - 32, 22);
    m_status->setWordWrap(false);

    // Through the filter, focus changes swap the prompt in and out.
    m_fileBox->installEventFilter(this);
    connect(m_fileButton, &QToolButton::clicked, this, &ImportPanel::chooseFile);
    connect(m_importButton, &controls::SkinButton::clicked, this, &ImportPanel::runImport);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // Set before the first show, so the box reads as "no file chosen" from the start.
    showPrompt();
    hide();
}

bool ImportPanel::fileBoxShowsPrompt() const
{
    // The prompt is recognised by its text alone; a path equal to that text would also count as
    // the prompt.
    return m_fileBox->text() == kImportPrompt;
}

void ImportPanel::setFileBoxColour(const QColor &colour)
{
    QPalette p = m_fileBox->palette();
    p.setColor(QPalette::Text, colour);
    m_fileBox->setPalette(p);
}

void ImportPanel::showPrompt()
{
    setFileBoxColour(QColor(kPromptColor));
    m_fileBox->setText(kImportPrompt);
}

void ImportPanel::open()
{
    move(kPosition);
    show();
    raise();
}

void ImportPanel::chooseFile()
{
    const QString file = controls::FileDialog::getOpenFileName(this, kImportDialogTitle, m_programFolder,
                                                               kImportFilterName, kImportFilterPattern);
    // A cancelled dialog returns an empty name and leaves the box unchanged.
    if (file.isEmpty())
        return;
    // Black replaces the prompt's grey because the box now holds a real path.
    setFileBoxColour(Qt::black);
    m_fileBox->setText(file);
}

void ImportPanel::runImport()
{
    // Painted at once, before the import keeps the event loop busy.
    m_status->repaint();
    // A local copy is passed; the list widget itself changes only through add below.
    QList<Category> categories = m_categories->categories();
    // Only the prompt itself means no file was chosen; a box the seller emptied names a
    // file that does not exist.
    const ImportResult result = importPhraseFile(
        m_fileBox->text(), m_categories->msgFile(), categories, web::Clock::dateTimeText(), nullptr,
        [this](const QString &text) {
            // Shown at once: the import runs on inside this button press.
            m_status->setText(text);
            m_status->repaint();
        });
    // On failure the box keeps its path and the status line keeps the last message the callback
    // wrote.
    if (result.status != ImportStatus::Imported)
        return;
    // The file holds the new category line already; the list shows it like any added one.
    m_categories->add(result.category.name, result.category.description, result.category.MsgMd5);
    // The box goes back to the prompt, ready for another file.
    showPrompt();
}

bool ImportPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fileBox) {
        // Only the prompt is cleared on focus; a typed or chosen path stays.
        if (event->type() == QEvent::FocusIn && fileBoxShowsPrompt()) {
            m_fileBox->clear();
            setFileBoxColour(Qt::black);
        } else if (event->type() == QEvent::FocusOut && m_fileBox->text().isEmpty()) {
            // Leaving an emptied box brings the grey prompt back.
            showPrompt();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ImportPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(190, 190, 190));
    // Shrunk by one pixel, so the frame's right and bottom lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont title = font();
    title.setPixelSize(13);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(51, 51, 51));
    // The title stops 60 pixels short of the right edge, clear of the close button.
    p.drawText(QRect(16, 6, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter, kImportTipTitle);
}

} // namespace kavro::phrases
