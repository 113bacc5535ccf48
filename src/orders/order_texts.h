#pragma once
// Texts of the order panel that the seller sees, exactly as they are shown.
#include <QStringView>

namespace kavro::orders::texts {

// --- the order list ---
inline constexpr QStringView kLoading = u"努力获取中,稍等片刻。";
inline constexpr QStringView kNoMatch = u"没有符合条件的宝贝，请尝试其他搜索条件。";
inline constexpr QStringView kNoContent = u"无内容"; // message box
inline constexpr QStringView kNoMemo = u"暂时没有备忘信息";

// --- tooltips and chat texts of an order view ---
inline constexpr QStringView kAddressTipTitle = u"买家收货地址";
inline constexpr QStringView kMessageTipTitle = u"买家留言";
inline constexpr QStringView kMemoTipTitle = u"卖家备忘";
inline constexpr QStringView kAddressToChat = u"核对一下您的收货地址:";
inline constexpr QStringView kSearchBuyerOrders = u"查询该买家订单";
inline constexpr QStringView kOpenInBrowser = u"在默认浏览器中打开订单";

// --- search box ---
inline constexpr QStringView kSearchPlaceholder = u"搜索买家订单";

// --- sign-in panel and the "more" menu ---
inline constexpr QStringView kSignInNotice = u"订单功能需要您登录的授权,登录视为同意Kavro的订单功能使用协议。";
inline constexpr QStringView kSignInSee = u"查看";
inline constexpr QStringView kSignInAgreementLink = u"使用协议";
inline constexpr QStringView kAgreementTitle = u"用户使用协议";
inline constexpr QStringView kAgreementText =
    u"订单功能中程序不会后台自动处理任何数据,也不会将你的数据上传和保存到本地.所有操作都需要您的交互操作.\r\n"
    u"因自身操作不当而带来的任何损失,Kavro不承担任何法律责任。";
inline constexpr QStringView kSignInFrameTitle = u"登录授权";
inline constexpr QStringView kReAuthorise = u"重新授权";
inline constexpr QStringView kQuickMemos = u"快捷备忘";
inline constexpr QStringView kHelpCentre = u"帮助中心";

} // namespace kavro::orders::texts
