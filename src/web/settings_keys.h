#pragma once
// Names of the settings in Kavro.ini; pass them to kavro::web::setting().
//
// Keys ending in "Host" hold a host name, with ":port" when it is not the default one,
// and no scheme: pages are addressed as "http://" + host + path, and the same value goes
// into Host and Referer headers. The other address keys hold whole addresses.
#include <QLatin1String>

namespace kavro::web::keys {

// --- the marketplace and the IM vendor's web services ---
// trade host: sold-items queries, order detail, snapshot, memo and action pages
inline constexpr QLatin1String TradeHost{"TradeHost"};
// the mall's trade host: mall order detail, delivery address change
inline constexpr QLatin1String MallTradeHost{"MallTradeHost"};
// sign-in host: "/member/login.jhtml"
inline constexpr QLatin1String LoginHost{"LoginHost"};
// logistics host: an order's logistics page
inline constexpr QLatin1String LogisticsHost{"LogisticsHost"};
// favourites host: "/popup/add_collection.htm"
inline constexpr QLatin1String FavoriteHost{"FavoriteHost"};
// item pages: "/item.htm"
inline constexpr QLatin1String ItemHost{"ItemHost"};
// the IM client's online-status service: "/muliuserstatus.aw"
inline constexpr QLatin1String StatusHost{"StatusHost"};
// the IM client's web chat link: "/msg.aw"
inline constexpr QLatin1String ImLinkHost{"ImLinkHost"};
// host of item-description scripts
inline constexpr QLatin1String DescHost{"DescHost"};
// the mall's main site, whose link on the sold-items page marks a mall seller
inline constexpr QLatin1String MallSiteHost{"MallSiteHost"};
// the IM vendor's e-service host serving the online chat records
inline constexpr QLatin1String EServiceHost{"EServiceHost"};

// --- other outside services ---
// express-tracking query service: "/query", "/frame/app/index2.html"
inline constexpr QLatin1String TrackingHost{"TrackingHost"};
// buyer-credit look-up service: "/handler/TaobaoInfo.ashx"
inline constexpr QLatin1String CreditHost{"CreditHost"};

// --- the maker (whole addresses) ---
// the maker's service: update list "/2/config.asp", release page "/2/Updata.htm",
// phrase backup "/2/List.asp"
inline constexpr QLatin1String MakerServer{"MakerServer"};
// the maker's web site
inline constexpr QLatin1String MakerSite{"MakerSite"};
// the maker's help page
inline constexpr QLatin1String HelpPage{"HelpPage"};
// the maker's version history page
inline constexpr QLatin1String VersionHistoryPage{"VersionHistoryPage"};
// the maker's help page for the answer robot
inline constexpr QLatin1String RobotHelpPage{"RobotHelpPage"};
// the maker's online support contact link
inline constexpr QLatin1String SupportLink{"SupportLink"};
// the maker's support contact number (QQ), shown in messages
inline constexpr QLatin1String SupportNumber{"SupportNumber"};
// file-sharing download link of the recommended IM client version
inline constexpr QLatin1String ClientDownloadLink{"ClientDownloadLink"};

// --- secrets (never logged or shown) ---
// password of each account's learned-answer database
inline constexpr QLatin1String RobotDataPassword{"RobotDataPassword"};

// --- the program ---
// folder holding the programs, plugins, account folders and Library/; by default the
// running program's folder. A relative value is taken from the INI file's folder.
inline constexpr QLatin1String ProgramFolder{"ProgramFolder"};
// INI file holding the component registrations (ProgID -> library); by default the
// user's own store. KAVRO_REGISTRY overrides it.
inline constexpr QLatin1String ComponentRegistry{"ComponentRegistry"};

} // namespace kavro::web::keys
