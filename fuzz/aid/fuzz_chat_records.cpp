// The chat-record service's pages as the learning window reads them, as parts: the page a
// sign-in lands on (serialised HTML), the chat-record search page, the contacts of a day
// and one conversation. Each is decoded as the HTTP helpers do: the signed-in nick, the
// service state, the contacts and the request body built from each, and the conversation
// cut into turns and learned pairs for the nick.
#include "aid/chat_log.h"
#include "orders/fuzz_inputs.h"
#include "web/encoders.h"

#include <cstdlib>

using namespace kavro;
using namespace kavro::aid;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QString> parts = fuzz::DecodedParts(data, size, 4);
    const SignedInNick nick = ReadSignedInNick(fuzz::PartAt(parts, 0));
    if (nick.subAccount && !nick.mainNick.isEmpty())
        std::abort();
    ProbeChatService(fuzz::PartAt(parts, 1));

    const QString day = QStringLiteral("2026-12-12");
    for (const DayContact &contact : DayContacts(fuzz::PartAt(parts, 2)))
        ChatDetailBody(web::UrlEncodeGbk(contact.account), web::UrlEncodeGbk(contact.buyer), day);

    const QList<ChatMessage> messages = ChatMessages(fuzz::PartAt(parts, 3));
    if (messages.isEmpty())
        std::abort(); // starts with one turn, empty or not
    int id = 0;
    const QString mainNick = nick.mainNick.isEmpty() ? QStringLiteral("青禾文具小铺") : nick.mainNick;
    const QList<RobotRow> rows = PairChatMessages(messages, mainNick, day, [&id] { return QString::number(++id); });
    if (rows.size() * 2 > messages.size())
        std::abort(); // a pair takes two turns
    return 0;
}
