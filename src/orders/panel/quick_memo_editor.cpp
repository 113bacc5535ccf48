/*
 * Builds the quick-memo editor on a QuickMemoList model. Each of the five buttons makes one model
 * call, using the text box's content where the call needs text, and then rebuilds the list widget
 * from the model. A list selection goes back into the model and the text box. The list is only
 * ever filled from the model, which therefore holds both the entries and the selection. The close
 * button emits the model's entries.
 */
#include "orders/panel/quick_memo_editor.h"

#include "orders/order_texts.h"
#include "orders/panel/pictures.h"
#include "orders/panel_rules.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace kavro::orders {

namespace {
constexpr int kTitleHeight = 26;
// The constructor wires m_buttons by index in this order, so reordering the array changes which
// operation each button runs. The texts also serve as the object names and as the keys that
// button() looks up.
constexpr QStringView kButtons[] = {u"删除", u"上移", u"下移", u"替换", u"新增"};
} // namespace

QuickMemoEditor::QuickMemoEditor(QWidget *parent)
    : QWidget(parent),
      m_list(new QListWidget(this)),
      m_text(new QLineEdit(this)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("quickMemoEditor"));
    m_list->setObjectName(QStringLiteral("quickMemoEditorList"));
    m_list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgb(%1,%2,%3); }")
                              .arg(kBoxFrameGrey.r)
                              .arg(kBoxFrameGrey.g)
                              .arg(kBoxFrameGrey.b));
    m_text->setObjectName(QStringLiteral("quickMemoText"));
    m_close->setObjectName(QStringLiteral("quickMemoClose"));
    m_close->setIcon(iconPicture(IconPicture::Close));
    m_close->setAutoRaise(true);
    for (QStringView text : kButtons) {
        auto *b = new QPushButton(text.toString(), this);
        b->setObjectName(text.toString());
        m_buttons.append(b);
    }
    // A row the user picks goes into the model's selection. A row of -1 leaves the text box as it
    // was.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_model.select(row);
        if (row >= 0)
            m_text->setText(m_model.entries().at(row));
    });
    connect(m_buttons[0], &QPushButton::clicked, this, [this] {
        m_model.remove();
        showModel();
    });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] {
        m_model.moveUp();
        showModel();
    });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] {
        m_model.moveDown();
        showModel();
    });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] {
        m_model.replace(m_text->text());
        showModel();
    });
    connect(m_buttons[4], &QPushButton::clicked, this, [this] {
        m_model.append(m_text->text());
        showModel();
    });
    connect(m_close, &QToolButton::clicked, this, [this] { emit closed(m_model.entries()); });
    // The editor starts 400 × 300 and hidden.
    resize(400, 300);
    hide();
}

void QuickMemoEditor::setEntries(const QStringList &entries)
{
    // The whole model is rebuilt from the given entries, then the list is shown from it.
    m_model = QuickMemoList(entries);
    showModel();
}

QPushButton *QuickMemoEditor::button(const QString &text) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

void QuickMemoEditor::showModel()
{
    // The list widget mirrors the model; its selection is the model's.
    const int selected = m_model.selected();
    // Blocked signals stop clear, addItems and setCurrentRow from firing currentRowChanged.
    // Otherwise the list's passing rows, such as the -1 from clear, would be fed back into the
    // model's selection.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(m_model.entries());
    m_list->setCurrentRow(selected);
    // When the model has no selection, the list is left with nothing selected.
    if (selected < 0)
        m_list->clearSelection();
}

void QuickMemoEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The close button is 20 × 20, placed 4 pixels from the right inside the title band.
    m_close->setGeometry(width() - 24, 3, 20, 20);
    // From the bottom up: an 8-pixel margin, the 24-pixel button row, a 6-pixel gap, the 24-pixel
    // text box and another 6-pixel gap. At height 300, listBottom is 232, the list runs from 32
    // for 200 pixels, the text box is at 238 and the buttons are at 268.
    const int listBottom = height() - 8 - 24 - 6 - 24 - 6;
    m_list->setGeometry(8, kTitleHeight + 6, width() - 16, listBottom - kTitleHeight - 6);
    m_text->setGeometry(8, listBottom + 6, width() - 16, 24);
    // At width 400, the step is 384 / 5 = 76. The buttons are each 72 wide, at x 8, 84, 160, 236
    // and 312, and any pixels left over by the division stay empty at the right.
    const int step = (width() - 16) / int(m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(8 + i * step, height() - 8 - 24, step - 4, 24);
}

void QuickMemoEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), kTitleHeight),
               QColor(kHeaderBandColour.r, kHeaderBandColour.g, kHeaderBandColour.b));
    p.setPen(QColor(kFrameGrey.r, kFrameGrey.g, kFrameGrey.b));
    p.drawLine(0, kTitleHeight, width(), kTitleHeight);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    // The title text stops 40 pixels short of the right edge, clear of the close button.
    p.drawText(QRect(8, 0, width() - 40, kTitleHeight), Qt::AlignVCenter, texts::kQuickMemos.toString());
}

} // namespace kavro::orders
