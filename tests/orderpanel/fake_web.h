#pragma once
// A stand-in for the HTTP layer: each GET is recorded and answered after one turn of the
// event loop, from the first reply whose key the address contains; requests whose key is
// held wait until it is released. Hosts are fixed for every test of this program.
#include "orders/panel/order_list_flow.h"
#include "web/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kavro::orders::test {

struct FakeRequest {
    QString address, host, referer;
    qint64 cap = 0;
};

class FakeWeb {
public:
    void answer(const QString &key, const QString &body) { m_data->replies.append({key, body}); }
    void hold(const QString &key) { m_data->held.insert(key); }
    void release(const QString &key) { m_data->held.remove(key); }

    const QList<FakeRequest> &requests() const { return m_data->requests; }
    int requestsFor(const QString &key) const
    {
        int n = 0;
        for (const FakeRequest &r : m_data->requests)
            n += r.address.contains(key) ? 1 : 0;
        return n;
    }

    // The fetch for the code under test; the data outlives the fake while a GET waits.
    PageFetch fetch() const
    {
        std::shared_ptr<Data> data = m_data;
        return [data](QString address, QString host, QString referer, qint64 cap) -> QCoro::Task<QString> {
            data->requests.append({address, host, referer, cap});
            co_await web::WaitMs(0);
            for (;;) {
                bool held = false;
                for (const QString &key : std::as_const(data->held))
                    held = held || address.contains(key);
                if (!held)
                    break;
                co_await web::WaitMs(2);
            }
            for (const auto &[key, body] : std::as_const(data->replies))
                if (address.contains(key))
                    co_return body;
            co_return QString();
        };
    }

private:
    struct Data {
        QList<QPair<QString, QString>> replies;
        QSet<QString> held;
        QList<FakeRequest> requests;
    };
    std::shared_ptr<Data> m_data = std::make_shared<Data>();
};

// Turns the event loop until pred holds or ms have passed.
inline bool waitUntil(const std::function<bool()> &pred, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The hosts of this program's tests (test_hosts.cpp).
inline constexpr char kTradeHost[] = "trade.shop.com";
inline constexpr char kMallTradeHost[] = "trade.mall.com";

} // namespace kavro::orders::test
