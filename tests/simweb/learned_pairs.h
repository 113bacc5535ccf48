// How many question-answer pairs a learning run over the three days before today must
// save from the substitute's conversation data (counted by each conversation's first turn).
#pragma once

#include "sim/web/shop_data.h"

#include <QDate>
#include <QHash>

namespace kavro::simweb::test {

inline int PairsOfLastThreeDays(const ShopData &data)
{
    using namespace Qt::StringLiterals;
    const QHash<QString, int> pairsByFirstText = {
        {u"在吗"_s, 1}, {u"亲，欢迎光临"_s, 2}, {u"［自定义表情未显示］"_s, 1}, {u"签字笔能开发票吗［自定义表情未显示］"_s, 1}};
    int n = 0;
    for (int back = 1; back <= 3; ++back) {
        for (const SimConversation *c : data.conversationsOn(kMarketShop, QDate::currentDate().addDays(-back)))
            n += pairsByFirstText.value(c->turns.first().text, -1000);
    }
    return n;
}

} // namespace kavro::simweb::test
