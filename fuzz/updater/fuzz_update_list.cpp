// The maker's update list as the update check takes it: the reply body decoded, its
// signature checked, then every line of a list that checked out read by the per-line
// rules. A fuzzer cannot forge a signature, so the first byte chooses: odd checks the
// rest against the build's key as it came; even signs the rest (ended by CR LF) with a
// key of this run first, so the line rules see every list the fuzzer makes.
// Checked besides sanitizer reports: a signed list with one release time is accepted,
// and a file name the rules call safe stays inside the program folder.
#include "common/fuzz_support.h"
#include "updater/update_list.h"
#include "web/body_decode.h"

#include <QDir>

#include <algorithm>

#include <cstdio>
#include <cstdlib>

using namespace kavro::updater;
using namespace Qt::StringLiterals;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "update list: %s\n", what);
        std::abort();
    }
}

const UpdateKeyPair &runKey()
{
    static const UpdateKeyPair pair = MakeUpdateKeyPair();
    return pair;
}

// Exactly one release line whose time is a plain number: the verifier must take the list.
bool oneReleaseTime(const QString &text)
{
    int count = 0;
    bool plain = false;
    for (const QString &line : text.split(u"\r\n"_s)) {
        if (!line.startsWith(u"Released="_s))
            continue;
        ++count;
        const QStringView value = QStringView(line).sliced(9);
        const qsizetype amp = value.indexOf(u'&');
        const QStringView digits = amp < 0 ? QStringView() : value.first(amp);
        plain = !digits.isEmpty() && digits.size() <= 18
            && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }
    return count == 1 && plain;
}

void readLines(const VerifiedList &list)
{
    const QString folder = u"/program"_s;
    for (const QString &line : list.lines) {
        if (line == kRunUpdataLine)
            continue;
        const FileLine file = ParseFileLine(line);
        (void)DisplayName(file);
        (void)NeedsRegistration(file.fileName, true);
        (void)Sha256FromHex(file.sha256);
        if (!IsSafeFileName(file.fileName))
            continue;
        const QString target = QDir::cleanPath(folder + u'/' + PortableFileName(file.fileName));
        check(target.startsWith(folder + u'/'), "a safe file name leaves the program folder");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = kavro::fuzz::InputBytes(data + 1, size - 1);
    if (data[0] & 1) {
        if (const auto list = VerifyList(kavro::web::DecodeBody(rest), UpdatePublicKey()))
            readLines(*list);
        return 0;
    }
    QByteArray unsigned_ = kavro::web::DecodeBody(rest).toUtf8();
    if (!unsigned_.endsWith("\r\n"))
        unsigned_ += "\r\n";
    const QByteArray signedList = SignList(unsigned_, runKey().secretKey);
    const QString text = kavro::web::DecodeBody(signedList);
    const std::optional<VerifiedList> list = VerifyList(text, runKey().publicKey);
    // A list that starts with a byte-order mark loses it to the decoding before the check,
    // so its signature cannot match; the maker's lists never start with one.
    if (!unsigned_.startsWith("\xEF\xBB\xBF") && oneReleaseTime(QString::fromUtf8(unsigned_)))
        check(list.has_value(), "a signed list with one release time was refused");
    if (list)
        readLines(*list);
    return 0;
}
