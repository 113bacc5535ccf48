/*
 * Generates the typing-aid benchmark's input deterministically from a seeded Random. MakePhrases
 * strings words from a fixed list, adds punctuation, sometimes a second line and sometimes a label
 * as description. MakePhraseFile writes those phrases in the phrase file layout, with every field
 * passed through EncodeText. MakeKeystrokes expands a fixed set of typed questions into their
 * growing prefixes. The word, label and punctuation lists are built once and shared, and with the
 * same count and seed MakePhrases returns the same phrases on every run.
 */
#include "phrase_corpus.h"

#include "files/text_codec.h"

namespace kavro::aid::bench {

using namespace Qt::StringLiterals;

namespace {

// Split once on single spaces on first call; the same list is then shared by every MakePhrases
// call.
const QStringList &words()
{
    static const QStringList list = QStringLiteral(
        "亲 亲亲 您好 你好 在的 在呢 欢迎光临 本店 小店 宝贝 商品 链接 拍下 下单 付款 改价 "
        "发货 今天 明天 后天 当天 隔天 小时 工作日 周末 节假日 快递 物流 顺丰 中通 圆通 韵达 "
        "申通 邮政 极兔 包邮 不包邮 运费 偏远地区 新疆 西藏 内蒙古 补差价 单号 查询 签收 "
        "派送 揽收 出库 打包 仓库 库存 现货 预售 缺货 补货 到货 尺码 尺寸 码数 偏大 偏小 "
        "正常 标准 大一码 小一码 身高 体重 建议 推荐 颜色 色差 实物 拍摄 图片 质量 面料 "
        "纯棉 材质 做工 洗涤 保养 正品 保证 假一赔十 放心 售后 退货 换货 退款 退换 七天无理由 "
        "运费险 审核 处理 申请 同意 地址 修改 备注 留言 联系 客服 稍等 马上 尽快 耐心 "
        "等待 抱歉 不好意思 谢谢 感谢 支持 光临 收藏 关注 店铺 会员 积分 优惠 优惠券 满减 "
        "折扣 活动 秒杀 限时 赠品 礼品 包装 发票 开票 电子发票 价格 便宜 最低价 已经 是 "
        "的 了 吗 呢 哦 呀 啊 吧 在 有 没有 我们 您 可以 会 就 都 请 给 帮 帮您 一下 这边 "
        "那边 没问题 好的 可以的 收到 知道 安排 优先 加急 当天发 一般 大概 左右 三到五天 "
        "两天 一周 以内 之前 之后 如果 因为 所以 但是 还是 或者 需要 不需要 麻烦 确认 "
        "核对 信息 电话 手机号 姓名 评价 好评 五星 满意 问题 质量问题 非人为 损坏 破损 "
        "少件 漏发 错发 补发 重新 寄回 寄出 承担 我们承担 买家承担 说明 详情 页面 参数 "
        "型号 规格 款式 新款 经典 热卖 爆款 销量 性价比 品牌 厂家 直销 批发 代发 数量 "
        "多买 多件 合并 拆分 订单 订单号 状态 已发货 未发货 待付款 已付款 关闭 取消 "
        "系统 自动 默认 选择 尺码表 对照 测量 平铺 误差 正常范围 天气 下雨 疫情 管控 "
        "延迟 顺延 谅解 祝您 生活愉快 购物愉快 再见 拜拜").split(u' ');
    return list;
}

const QStringList &labels()
{
    static const QStringList list = QStringLiteral(
        "问候 发货 快递 物流 包邮 运费 尺码 颜色 质量 售后 退货 换货 退款 优惠 活动 发票 "
        "地址 催单 好评 结束语 催付 缺货 预售 赠品").split(u' ');
    return list;
}

const QStringList kPunctuation = {u"，"_s, u"。"_s, u"！"_s, u"~"_s, u"？"_s, u" "_s};

} // namespace

// How many draws a phrase takes depends on its earlier draws, so changing any one draw shifts
// every phrase after it.
QList<Phrase> MakePhrases(int count, uint64_t seed)
{
    Random random(seed);
    const QStringList &w = words();
    const QStringList &l = labels();
    QList<Phrase> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text;
        // below(9) gives 0 to 8, so each phrase has 4 to 12 words, and after each word there is a
        // 1 in 4 chance of one punctuation mark.
        const uint32_t pieces = 4 + random.below(9);
        for (uint32_t p = 0; p < pieces; ++p) {
            text += w.at(random.below(uint32_t(w.size())));
            if (random.below(4) == 0)
                text += kPunctuation.at(random.below(uint32_t(kPunctuation.size())));
        }
        // About one phrase in ten gets a second line: CR LF, one more word, then "/:^_^".
        if (random.below(10) == 0)
            text += u"\r\n"_s + w.at(random.below(uint32_t(w.size()))) + u"/:^_^"_s;
        QString description;
        // Values 0 to 2 out of 10 give about 3 phrases in 10 a label; the rest keep an empty
        // description.
        if (random.below(10) < 3)
            description = l.at(random.below(uint32_t(l.size())));
        out.append(Phrase{text, description});
    }
    return out;
}

QString MakePhraseFile(const QList<Phrase> &phrases)
{
    // A fixed header (class block and list box opening), then one CR LF ended "<Msg=" line per
    // phrase, then the closing "</Listbox>" with no CR LF after it.
    QString out = u" \r\n<Class>\r\n<Name=\""_s + files::EncodeText(u"常用"_s) + u"\",Tag=\"\",MsgMd5=\""_s
        + files::EncodeText(u"1"_s) + u"\",>\r\n</Class>\r\n<Listbox name=\""_s + files::EncodeText(u"1"_s)
        + u"\">\r\n"_s;
    for (const Phrase &p : phrases) {
        out += u"<Msg=\""_s + files::EncodeText(p.text) + u"\",Tag=\""_s + files::EncodeText(p.description)
            + u"\",TagColor=\""_s + files::EncodeText(u"255"_s) + u"\",>\r\n"_s;
    }
    out += u"</Listbox>"_s;
    return out;
}

QStringList MakeKeystrokes()
{
    const QStringList typed = {
        u"什么时候发货"_s, u"能便宜一点吗"_s, u"顺丰包邮吗亲"_s, u"尺码偏大还是"_s,
        u"有没有优惠券"_s, u"退货运费谁出"_s, u"今天能发货吗"_s, u"质量怎么样啊"_s,
        u"亲在吗在吗在"_s, u"镭射雕刻机器"_s, u"XYZ型号多少"_s,
    };
    QStringList out;
    for (const QString &t : typed) {
        // The n <= t.size() test guards texts shorter than six characters; each of the eleven
        // texts here has at least six, so the list holds 66 keystrokes.
        for (int n = 1; n <= 6 && n <= t.size(); ++n)
            out.append(t.left(n));
    }
    return out;
}

} // namespace kavro::aid::bench
