// Draws the phrase panel, its editor and its import panel offscreen into PNG files, to
// look at them: phrases_screenshots [folder] (default /tmp), files phrases-*.png.
#include "controls/file_dialog.h"
#include "phrases/emoticon_popup.h"
#include "phrases/form1.h"
#include "phrases/import_panel.h"
#include "phrases/listmark.h"
#include "phrases/listmark2.h"
#include "phrases/phrase_editor.h"
#include "phrases/phrase_library.h"
#include "phrases/search_box.h"
#include "phrases/user_control1.h"
#include "phrases/win8button.h"
#include "web/codepage.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

using namespace kavro::phrases;

namespace {

void enter(QWidget *w)
{
    const QPoint local(w->width() / 2, w->height() / 2);
    QCursor::setPos(w->mapToGlobal(local));
    QEnterEvent event(QPointF(local), QPointF(w->mapTo(w->window(), local)), QPointF(w->mapToGlobal(local)));
    QApplication::sendEvent(w, &event);
}

void move(QWidget *w, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void save(QWidget *w, const QString &file)
{
    QApplication::processEvents();
    if (w->grab().save(file))
        QTextStream(stdout) << file << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    kavro::controls::FileDialog::setTestMode(true);

    QTemporaryDir dir;
    const QString account = QStringLiteral("文具小铺");
    QDir(dir.path()).mkpath(account);
    const QString msgFile = msgFilePath(QDir(dir.path()).filePath(account));
    SaveList(msgFile, QList<Category>{{QStringLiteral("售后"), QStringLiteral("退换货和运费"), 1001},
                                      {QStringLiteral("问候"), QStringLiteral("打招呼"), 2002}});
    SaveList(msgFile, QStringLiteral("1001"),
             {{QStringLiteral("亲，七天无理由退换哦，请放心购买"), QStringLiteral("退换"), 0x0000FF},
              {QStringLiteral("运费险已经为您购买，退货不花钱"), {}, 0},
              {QStringLiteral("亲，包邮的哦\r\n顺丰发货"), QStringLiteral("包邮"), 0x008000},
              {QStringLiteral("亲，您的快递已经发出，请注意查收/:^_^"), QStringLiteral("发货"), 0xC06000},
              {QStringLiteral("好的，马上为您处理"), {}, 0}});
    SaveList(msgFile, QStringLiteral("2002"), {{QStringLiteral("亲，在的，请问有什么可以帮您？"), {}, 0}});

    QWidget container;
    container.resize(536, 640);
    auto *form = new Form1(&container);
    form->setGeometry(0, 0, 536, 640);
    form->Start(dir.path(), account);
    QCursor::setPos(5000, 5000);
    container.show();
    QApplication::processEvents();

    // The panel: a clicked phrase, another under the pointer with its tool bar.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form->phraseList()->row(1), &press);
    enter(form->phraseList()->row(3));
    enter(form->categoryList()->row(1));
    save(&container, out + QStringLiteral("/phrases-panel.png"));

    // Renaming a category, and a search highlighting matches.
    form->phraseList()->row(3)->hoverTick();
    form->categoryList()->row(1)->hoverTick();
    form->categoryList()->row(1)->openEdit(Listmark::EditField::Name);
    form->phraseList()->searchBox()->setFocus();
    form->phraseList()->searchBox()->setText(QStringLiteral("亲"));
    save(&container, out + QStringLiteral("/phrases-search.png"));
    form->categoryList()->setFocus();

    // The editor on a phrase, with the emoticon grid open and the pointer on a cell.
    QCursor::setPos(5000, 5000);
    form->editPhrase(3);
    form->editor()->emoticonButton()->click();
    move(form->editor()->emoticonPopup(), QPoint(26 * 4 + 10, 26 * 2 + 10));
    save(&container, out + QStringLiteral("/phrases-editor.png"));

    // The palette instead, and the longest tip.
    form->editor()->colourButton()->click();
    for (int i = 0; i < 4; ++i)
        form->editor()->tipTick();
    save(&container, out + QStringLiteral("/phrases-palette.png"));
    form->editor()->cancel();

    // The import panel after an import.
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("export.csv"));
    QFile file(csv);
    if (file.open(QIODevice::WriteOnly))
        file.write(kavro::web::ToAnsi(QStringLiteral("快捷短语编码,快捷短语,快捷短语分组\r\nA1,亲，在的,问候\r\nA2,好的,问候\r\n")));
    file.close();
    form->openImportPanel();
    kavro::controls::FileDialog::setNextFileName(csv);
    form->importPanel()->chooseFile();
    form->importPanel()->runImport();
    save(&container, out + QStringLiteral("/phrases-import.png"));
    return 0;
}
