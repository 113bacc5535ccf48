/*
 * Builds the requests a test sends to a running server the way the phrase panel does, plus a
 * sample phrase file to send. The file's values go through encodeValue, so the quotes, CR LF,
 * "Space" and "vbCrLf" inside phrases come out as hex digits only. That means toListMsg and
 * fromListMsg cannot alter them. postList opens a fresh connection for each call and returns the
 * status, body and Retry-After.
 */
#include "client.h"

#include <csignal>

namespace kavro::server::test {

namespace {

// A server that refuses a request may close the connection while the body is still being
// sent; the client sees a broken connection, not a signal.
const bool kNoSigpipe = [] {
    // Runs once at static initialisation, before any test sends a request; the bool exists only so
    // that the lambda gets called.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

void replaceAll(std::string &text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that itself contains from is
    // not scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string encodeValue(std::u16string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char16_t unit : text) {
        // Each UTF-16 unit gives four digits, low byte first: the unit 0x0031 yields bytes 0x31
        // and 0x00, XOR 57 (0x39) turns them into 0x08 and 0x39, written "0839".
        for (const unsigned byte : {unsigned(unit & 0xFF), unsigned(unit >> 8)}) {
            const unsigned masked = byte ^ 57u;
            out += kHex[masked >> 4];
            out += kHex[masked & 0xF];
        }
    }
    return out;
}

} // namespace

std::string formEncode(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        // Widened to unsigned char so that bytes above 0x7F index kHex at 8 to 15 rather than at
        // negative positions; "a&b" becomes "a%26b".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string toListMsg(std::string_view file)
{
    std::string d(file);
    replaceAll(d, "\r\n", "vbCrLf");
    replaceAll(d, " ", "Space");
    return d;
}

std::string fromListMsg(std::string_view reply)
{
    std::string file(reply);
    replaceAll(file, "vbCrLf", "\r\n");
    replaceAll(file, "Space", " ");
    return file;
}

std::string twoCategoryPhraseFile()
{
    struct Category {
        std::u16string name, tag, id;
        std::vector<std::u16string> phrases;
    };
    const Category categories[] = {
        {u"售前", u"常用回复", u"12345678", {u"亲，您好！\r\n有现货，今天发。", u"\"quoted\", <b>&H0</b>"}},
        {u"售后", u"", u"87654321", {u"退换请联系客服", u"Space vbCrLf 100%"}},
    };
    std::string file = " \r\n<Class>\r\n";
    for (const Category &c : categories)
        file += "<Name=\"" + encodeValue(c.name) + "\",Tag=\"" + encodeValue(c.tag) + "\",MsgMd5=\""
            + encodeValue(c.id) + "\",>\r\n";
    file += "</Class>";
    for (const Category &c : categories) {
        file += "\r\n<Listbox name=\"" + encodeValue(c.id) + "\">\r\n";
        // Restarts for each category: the first phrase of each gets TagColor "0", the later one
        // "255".
        int colour = 0;
        for (const std::u16string &p : c.phrases)
            file += "<Msg=\"" + encodeValue(p) + "\",Tag=\"" + encodeValue(u"标签") + "\",TagColor=\""
                + encodeValue(colour++ ? u"255" : u"0") + "\",>\r\n";
        file += "</Listbox>";
    }
    return file;
}

Answer postList(const testing::ServerProcess &server, const std::string &body, const httplib::Headers &headers)
{
    Answer answer;
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60);
    client.set_write_timeout(60);
    const auto r = client.Post("/2/List.asp", headers, body, "application/x-www-form-urlencoded");
    // A transport failure leaves status at -1 and puts the library's error text in body.
    if (!r) {
        answer.body = httplib::to_string(r.error());
        return answer;
    }
    answer.status = r->status;
    answer.body = r->body;
    answer.retryAfter = r->get_header_value("Retry-After");
    return answer;
}

std::string writeBody(std::string_view user, std::string_view password, std::string_view listMsg)
{
    // Only the password is encoded here; user and listMsg must already be in wire form, such as
    // toListMsg produces for the file.
    return "User=" + std::string(user) + "&Mima=" + formEncode(password) + "&Mod=Write&ListMsg="
        + std::string(listMsg);
}

std::string readBody(std::string_view user, std::string_view password)
{
    return "User=" + std::string(user) + "&Mima=" + formEncode(password) + "&Mod=Read";
}

std::string changeBody(std::string_view user, std::string_view password, std::string_view newPassword)
{
    return "User=" + std::string(user) + "&Mima=" + formEncode(password) + "&Mod=Changepassword&NewPass="
        + formEncode(newPassword);
}

} // namespace kavro::server::test
