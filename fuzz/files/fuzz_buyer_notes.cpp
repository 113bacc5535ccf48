// The account's buyer-notes file BuyersData.xml as the buyer card and the notes viewer
// read it, with the credit figures of every record as the card shows them, then saved.
// The first byte chooses the file: odd takes the rest as the file's bytes; even takes
// the rest as the decoded text and stores it encoded, so inputs reach the line rules
// without the fuzzer having to find the encoding first.
#include "aid/buyer_notes.h"
#include "common/fuzz_support.h"
#include "files/text_codec.h"
#include "web/codepage.h"

using namespace kavro::aid;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = kavro::fuzz::InputBytes(data + 1, size - 1);
    const QByteArray file = data[0] & 1 ? rest : kavro::files::EncodeText(kavro::web::FromAnsi(rest)).toLatin1();
    // A damaged file is moved aside under a new name each time: start from an empty folder.
    kavro::fuzz::ClearScratchDir();
    const QString path = kavro::fuzz::WriteScratchFile(u"BuyersData.xml"_s, file);

    (void)NotesViewerRows(path);
    BuyerNotes notes;
    if (notes.Load(path).outcome != LoadOutcome::Loaded)
        return 0;
    for (const BuyerRecord &record : notes.records()) {
        const CreditFigures figures = FiguresFromCredit(record.credit);
        (void)CreditText(figures);
        if (figures.band)
            (void)BackgroundForBand(*figures.band);
    }
    (void)notes.indexOf(u"tb_buyer"_s);
    (void)notes.Save(path);
    BuyerNotes again;
    (void)again.Load(path);
    return 0;
}
